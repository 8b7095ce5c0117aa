#pragma once

#include <optional>
#include <string>
#include <vector>

#include "include_analysis/preprocessor/MsvcPredefines.h"
#include "include_analysis/scan/BadInput.h"
#include "include_analysis/scan/CompileCommands.h"
#include "include_analysis/scan/IncludeDirectives.h"
#include "include_analysis/scan/IncludeSearch.h"
#include "include_analysis/scan/SourceTree.h"

namespace analyze {

// One source file of the tree and its includes, in file order; an include
// that a compile command forces (-include FILE) comes first, with line 0.
// A directive that leads to several files, in the several compilations
// that read it, is there once for each.
struct ScannedFile {
    // Relative to the root with '/'; the bytes of the name, whatever they are.
    std::string path;
    std::vector<ResolvedInclude> includes;
};

// What the scan of a tree found.
struct TreeScan {
    // The root, absolute, with '/'.
    std::string root;
    // Sorted by path: every C and C++ file of the tree (by its ending) and
    // every file a resolved include names, whatever its ending. The target
    // of every inTree include is the path of one of them; a file that could
    // not be read or was not scanned is here too, with no includes. The
    // targetIndex of an inTree include is its target's index here.
    std::vector<ScannedFile> files;
    // Files and folders that could not be read, with the system's reason,
    // sorted by path; the rest of the tree is scanned.
    std::vector<UnreadableFile> unreadable;
    // Files read but not scanned, with why: a NUL byte makes a file binary
    // (or text in UTF-16), where include lines cannot be told.
    std::vector<UnreadableFile> notScanned;
};

struct TreeScanOptions {
    std::string root;
    // -iquote, -I and -isystem folders, absolute or relative to the working
    // folder; with a compile database they come after its own. With none of
    // them and no compile database, the root is the one -I folder.
    std::vector<std::string> quoteDirs, includeDirs, systemDirs;
    // A compile_commands.json or the folder that holds one.
    std::optional<std::string> compileCommands;
    // Names compare without regard to case, and '\' separates folders, as
    // on Windows.
    bool ignoreCase = kFileNamesIgnoreCase;
    // Told one line for each compile database entry left out, and why.
    EntryNotice notice;
    // Files and folders not scanned at all, as if they were not there: those
    // a glob matches (by their path relative to the root) and, when asked,
    // those git ignores where the root is in a work tree.
    std::vector<std::string> skip;
    bool skipGitIgnored = false;
    // With --exact, the _MSC_VER that cl entries are walked with.
    unsigned msvcVersion = preprocessor::kDefaultMsvcVersion;
};

// Scans every C and C++ file under the root, in parallel on every core, each
// file read once, and resolves its includes. A source file of the compile
// database searches the folders of each of its entries; a file the
// compilations include, those of each compilation that reaches it; any
// other file those of the entries in its folder, else those of all entries.
// An include keeps every file it leads to in one of them (one after the
// other, in the order found), and is missing only where it leads nowhere
// in all. Throws BadInput for a root that cannot be walked or a compile
// database that cannot be used.
TreeScan scanTree(const TreeScanOptions& options);

// The files under the root that a scan reads: those of `skip` and, with
// skipGitIgnored, those git ignores left out. Throws BadInput as scanTree.
SourceTree listScannedTree(const TreeScanOptions& options);

}  // namespace analyze
