#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "include_analysis/scan/IncludeSearch.h"

namespace analyze {

// One compilation of a compile database: the source file and the search
// folders its command line gives, all absolute; where it runs, its
// arguments (the compiler first) and its "output", empty when it has none.
struct CompileEntry {
    std::filesystem::path file;
    SearchFolders folders;
    std::filesystem::path directory;
    std::vector<std::string> arguments;
    std::string output;
};

// Told one line (without the program's name) for each entry of a compile
// database that is left out, and why.
using EntryNotice = std::function<void(const std::string&)>;

// The entries of a compile_commands.json, given as the file or the folder
// that holds it. An entry needs "directory", "file" (a file that is there)
// and "arguments" or "command"; relative paths are taken from its
// "directory", and a relative "directory" from the database's folder. The
// paths of an entry whose compiler is cl or clang-cl are read as msvcPath
// reads them. Each
// entry that lacks one of these is left out and named to `notice`. Throws
// BadInput naming the file (and the position, for a syntax error) when it
// cannot be read, is not JSON or has no usable entry, and naming the entry
// when its "command" cannot be split.
std::vector<CompileEntry> readCompileCommands(const std::string& fileOrFolder, const EntryNotice& notice = {});

// The search folders a compiler's arguments give: -I, -iquote, -isystem and
// -include, each joined to its value or followed by it; relative paths are
// taken from `directory`. For cl and clang-cl (namesMsvcCompiler), those of
// their own options and of the INCLUDE variable (readMsvcCommand), with
// names as Windows compares them.
SearchFolders searchFoldersOf(const std::vector<std::string>& arguments, const std::filesystem::path& directory);

// Whether a "command" runs cl or clang-cl, and so is split as Windows splits
// it (splitWindowsCommand) rather than as a shell does.
bool isMsvcCommand(std::string_view command);

// A command line split into arguments as a POSIX shell splits it: blanks
// separate, quotes and backslashes quote. None when a quote is not closed,
// where a shell would wait for more.
std::optional<std::vector<std::string>> splitCommand(std::string_view command);

}  // namespace analyze
