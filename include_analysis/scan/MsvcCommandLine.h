#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "include_analysis/preprocessor/CompileCommand.h"

namespace analyze {

// Whether `program` is cl or clang-cl: its file name, after the last '/'
// or '\', with or without ".exe", in any case; clang-cl also with a
// version after a '-', as Debian names it (clang-cl-14).
bool namesMsvcCompiler(std::string_view program);
// Whether it is clang-cl, by the same reading.
bool namesClangCl(std::string_view program);

// The compiler of a command's arguments: the first that no compiler
// cache (ccache, sccache, buildcache) wraps, or "" when there is none.
std::string_view compilerOf(const std::vector<std::string>& arguments);

// A command line split into arguments as Windows's CommandLineToArgvW
// splits it: spaces and tabs separate; the program's name runs to the next
// blank, or when quoted to the next quote; after it double quotes group,
// 2n backslashes before a quote give n and the quote groups, 2n+1 give n
// and a quote, and a backslash before anything else is itself. A quote
// left open ends with the line.
std::vector<std::string> splitWindowsCommand(std::string_view command);

// A path of an MSVC-style command, relative to `base` unless absolute, as
// the system of the analysis reads it: natively on Windows (drive letters,
// UNC paths, either separator); elsewhere with '\' as a separator and, where
// a folder or file is not there as written, in the spelling one in the same
// place has that differs only in case, as Windows would find it.
std::filesystem::path msvcPath(const std::filesystem::path& base, const std::string& text);

enum class SourceLanguage { byEnding, c, cplusplus };

// What an MSVC-style command tells its preprocessor, in the command's order.
struct MsvcCommand {
    // /D (cl's "NAME#body" taken as "NAME=body") and /U.
    std::vector<preprocessor::MacroOption> macros;
    // /FI files, as written.
    std::vector<std::string> forcedIncludes;
    // /I folders; the system folders in the order clang-cl searches them:
    // /external:I, -imsvc, those of each /external:env:NAME variable, then
    // those of INCLUDE and EXTERNAL_INCLUDE unless /X. All absolute and
    // normal.
    std::vector<std::filesystem::path> includeFolders;
    std::vector<std::filesystem::path> systemFolders;
    // How many of the system folders are /external:I's, which clang-cl
    // searches before its own built-in headers, and those after them.
    std::size_t externalFolders = 0;
    // No /X: the environment's folders are searched.
    bool environmentFolders = true;
    // /TP, /TC, /Tp FILE, /Tc FILE; else the file's ending tells.
    SourceLanguage language = SourceLanguage::byEnding;
    // /std:'s value ("c++17", "c11"), empty when there is none.
    std::string standard;
};

// The value of an environment variable, or none when it is not set.
using Environment = std::function<std::optional<std::string>(const std::string& name)>;
std::optional<std::string> processEnvironment(const std::string& name);

// The command's arguments (the compiler first) read as cl and clang-cl read
// them: each option with '/' or '-', its value joined or the next argument;
// "--" ends the options. Relative paths are taken from `directory`.
MsvcCommand readMsvcCommand(const std::vector<std::string>& arguments, const std::filesystem::path& directory,
                            const Environment& environment = processEnvironment);

}  // namespace analyze
