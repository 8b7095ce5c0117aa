/*
 * Turns one compile database entry for cl or clang-cl into the command the preprocessor follows.
 * The arguments are first cut down to start at the compiler; readMsvcCommand then takes macros,
 * folders and language from them, while a second pass here picks out the options that alter
 * predefined macros. Those become the probe arguments, closed by an explicit language option.
 * Nothing is kept between calls.
 */
#include "include_analysis/scan/MsvcExactCommand.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "common/Text.h"
#include "include_analysis/scan/MsvcCommandLine.h"
#include "include_analysis/scan/SourceTree.h"

namespace analyze {

namespace {

using common::startsWith;

// cl options (after their '/' or '-') that change a predefined macro.
constexpr std::array<std::string_view, 12> kMacroOptionPrefixes{
    "std:", "Zc:", "EH", "GR", "arch:", "O", "fp:", "clang:", "permissive", "experimental:", "openmp", "volatile:"};
constexpr std::array<std::string_view, 12> kMacroFlags{"Za", "Ze",  "MD",     "MDd",   "MT", "MTd",
                                                       "LD", "LDd", "kernel", "utf-8", "J",  "Gz"};

bool changesMacros(std::string_view argument) {
    // Tested ahead of the prefix check below, which would look for neither: -m64 counts, a bare -m
    // does not.
    if (startsWith(argument, "--target=") || (startsWith(argument, "-m") && argument.size() > 2))
        return true;
    if (argument.size() < 2 || (argument[0] != '/' && argument[0] != '-'))
        return false;
    const std::string_view name = argument.substr(1);
    // Flags must match whole, prefixes only at the start: /MDd is found as a flag, /std:c++17
    // through "std:" and /O2 through "O". Case matters in both.
    return std::find(kMacroFlags.begin(), kMacroFlags.end(), name) != kMacroFlags.end() ||
           std::any_of(kMacroOptionPrefixes.begin(), kMacroOptionPrefixes.end(),
                       [name](std::string_view prefix) { return startsWith(name, prefix); });
}

// The arguments from the compiler on, a compiler cache dropped.
std::vector<std::string> compilerArguments(const std::vector<std::string>& arguments) {
    const std::string_view compiler = compilerOf(arguments);
    // Matched by value, so the first argument equal to the compiler's name starts the copy; with
    // no match the result is empty.
    const auto first = std::find_if(arguments.begin(), arguments.end(),
                                    [compiler](const std::string& argument) { return argument == compiler; });
    return std::vector<std::string>(first, arguments.end());
}

bool compiledAsCplusplus(SourceLanguage language, const std::string& source) {
    if (language != SourceLanguage::byEnding)
        return language == SourceLanguage::cplusplus;
    const std::size_t dot = source.rfind('.');
    std::string ending = dot == std::string::npos ? std::string() : source.substr(dot + 1);
    // A name without a dot leaves the ending empty and so counts as C++.
    return ending != "c" && ending != "C";
}

// Keeps the order of the folders, on which the split of the system folders by position relies.
std::vector<std::string> pathTexts(const std::vector<std::filesystem::path>& folders) {
    std::vector<std::string> texts;
    texts.reserve(folders.size());
    for (const std::filesystem::path& folder : folders)
        texts.push_back(pathText(folder));
    return texts;
}

}  // namespace

preprocessor::CompileCommand msvcPreprocessorCommand(const CompileEntry& entry, unsigned msvcVersion) {
    const std::vector<std::string> arguments = compilerArguments(entry.arguments);
    const MsvcCommand msvc = readMsvcCommand(arguments, entry.directory);
    preprocessor::CompileCommand command;
    command.directory = pathText(entry.directory);
    command.source = pathText(entry.file);
    command.windowsNames = true;
    // Without arguments there is no compiler for front() to read; the command keeps only its
    // directory, source and name rule.
    if (arguments.empty())
        return command;
    command.compiler = arguments.front();
    command.driver =
        namesClangCl(command.compiler) ? preprocessor::CompilerDriver::clangCl : preprocessor::CompilerDriver::cl;
    command.msvcVersion = command.driver == preprocessor::CompilerDriver::cl ? msvcVersion : 0;
    for (std::size_t i = 1; i < arguments.size() && arguments[i] != "--"; ++i) {
        // These options take the next argument as their operand, so both are copied together,
        // whatever the operand is; as the last argument, the option goes alone.
        if (arguments[i] == "-Xclang" || arguments[i] == "/Xclang" || arguments[i] == "-target") {
            command.probeArguments.push_back(arguments[i]);
            if (i + 1 < arguments.size())
                command.probeArguments.push_back(arguments[++i]);
        } else if (changesMacros(arguments[i])) {
            command.probeArguments.push_back(arguments[i]);
        }
    }
    // The loop copies no /TP or /TC of the entry's own, since neither is in the lists.
    command.probeArguments.emplace_back(compiledAsCplusplus(msvc.language, command.source) ? "/TP" : "/TC");
    command.macros = msvc.macros;
    command.forcedIncludes = msvc.forcedIncludes;
    command.includeFolders = pathTexts(msvc.includeFolders);
    // The compiler's own folders (clang-cl's built-in headers) come between.
    const std::vector<std::string> system = pathTexts(msvc.systemFolders);
    // The first externalFolders entries go before the compiler's own, the rest after: of five with
    // a count of two, two lead and three follow. The count must not exceed the list's size.
    const auto external = system.begin() + static_cast<std::ptrdiff_t>(msvc.externalFolders);
    command.systemFolders.assign(system.begin(), external);
    command.afterFolders.assign(external, system.end());
    return command;
}

}  // namespace analyze
