/*
 * Turns database entries into preprocessor commands and extends their search folders with those
 * the compiler reports. addCompilerFolders works in two passes: a parallel one asks the probe and
 * stores a setup or a failure text per entry, then a serial one sends the notices and changes the
 * entries.
 */
#include "include_analysis/scan/CompilerFolders.h"

#include <memory>
#include <set>
#include <string>

#include "common/WorkerPool.h"
#include "include_analysis/preprocessor/CompilerProbe.h"
#include "include_analysis/scan/MsvcCommandLine.h"
#include "include_analysis/scan/MsvcExactCommand.h"
#include "include_analysis/scan/SourceTree.h"

namespace analyze {

preprocessor::CompileCommand preprocessorCommand(const CompileEntry& entry, unsigned msvcVersion) {
    if (namesMsvcCompiler(compilerOf(entry.arguments)))
        return msvcPreprocessorCommand(entry, msvcVersion);
    return preprocessor::parseCompileCommand(entry.arguments, pathText(entry.directory), pathText(entry.file));
}

void addCompilerFolders(std::vector<CompileEntry>& entries, const EntryNotice& notice) {
    preprocessor::CompilerProbe probe;
    std::vector<std::shared_ptr<const preprocessor::CompilerSetup>> setups(entries.size());
    std::vector<std::string> failures(entries.size());
    // Workers read the entries and write only slot `i` of the two vectors, so these need no lock.
    // Catching CompilerError here keeps one failing compiler from stopping the other entries.
    common::forEachIndexInParallel(entries.size(), common::coreCount(), [&](std::size_t i) {
        // A cl or clang-cl entry names its system folders itself (INCLUDE,
        // /external:I, -imsvc); the probe asks as GCC and clang are asked.
        if (entries[i].folders.windowsNames)
            return;
        const preprocessor::CompileCommand command = preprocessorCommand(entries[i]);
        if (command.compiler.empty())
            return;
        try {
            setups[i] = probe.setupFor(command.compiler, command.directory, command.probeArguments);
        } catch (const preprocessor::CompilerError& error) {
            failures[i] = error.what();
        }
    });
    std::set<std::string> told;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        // The text of the failure is the key: ten entries failing with the same words give one
        // notice.
        if (!failures[i].empty() && told.insert(failures[i]).second && notice)
            notice(failures[i] + "; its own folders are not searched");
        if (!setups[i])
            continue;
        // The compiler's folders go behind those of the entry's own command line, which therefore
        // keep their precedence in the lists.
        SearchFolders& folders = entries[i].folders;
        for (const std::string& folder : setups[i]->quoteFolders())
            folders.quote.push_back(textPath(folder));
        for (const std::string& folder : setups[i]->systemFolders())
            folders.system.push_back(textPath(folder));
    }
}

}  // namespace analyze
