/*
 * Runs a real compiler to learn which files a source includes, and walks the same source with the
 * project's own scanner, so that tests can compare the two. The compiler's answer is a make rule,
 * which is split into words, normalised and stripped of repeats. The walk instead builds a compile
 * command from the same arguments and takes its single unit.
 */
#include "tests/include_analysis/preprocessor/CompilerDependencies.h"

#include <gtest/gtest.h>

#include <unordered_set>

#include "include_analysis/preprocessor/CompilerProbe.h"
#include "include_analysis/preprocessor/ExactScan.h"
#include "include_analysis/preprocessor/SourceFiles.h"
#include "tests/support/Process.h"

namespace preprocessor {

bool hasCompiler(const std::string& compiler) {
    try {
        // The path found is thrown away; what counts is whether the lookup throws. Exceptions
        // other than CompilerError pass through.
        findProgram(compiler, "/");
        return true;
    } catch (const CompilerError&) {
        return false;
    }
}

std::optional<std::vector<std::string>> compilerDependencies(const std::string& compiler,
                                                             const std::vector<std::string>& arguments,
                                                             const std::string& source) {
    std::vector<std::string> command = arguments;
    command.emplace_back("-M");
    command.push_back(source);
    const testsupport::ProcessResult result = testsupport::runProgram(findProgram(compiler, "/"), command);
    if (result.exitCode != 0) {
        ADD_FAILURE() << compiler << " -M " << source << ": " << result.err;
        return std::nullopt;
    }
    std::vector<std::string> words;
    std::string word;
    const std::string& text = result.out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\' && i + 1 < text.size() && (text[i + 1] == '\n' || text[i + 1] == ' ')) {
            if (text[++i] == ' ')
                word += ' ';
        } else if (text[i] == ' ' || text[i] == '\n') {
            if (!word.empty())
                words.push_back(word);
            word.clear();
        } else {
            word += text[i];
        }
    }
    if (!word.empty())
        words.push_back(word);
    std::vector<std::string> files;
    // Starting with the source in the set keeps it out of the result, since the rule lists it too.
    std::unordered_set<std::string> seen{normalPath("/", source)};
    // Word 0 is the target of the rule, such as main.o:, and not a file that was read.
    for (std::size_t i = 1; i < words.size(); ++i) {
        std::string file = normalPath("/", words[i]);
        if (seen.insert(file).second)
            files.push_back(std::move(file));
    }
    return files;
}

UnitFiles walkOne(const std::string& compiler, const std::vector<std::string>& arguments, const std::string& source,
                  const std::string& directory) {
    std::vector<std::string> command{compiler};
    command.insert(command.end(), arguments.begin(), arguments.end());
    command.push_back(source);
    return walkTranslationUnits({parseCompileCommand(command, directory, source)}, 1).units.at(0);
}

}  // namespace preprocessor
