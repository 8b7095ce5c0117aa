#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "include_analysis/graph/IncludeGraph.h"
#include "include_analysis/scan/SourceTree.h"
#include "include_analysis/scan/TreeScan.h"

namespace analyze {

// An include that leads to no node: a quoted name found nowhere (missing) or
// a macro include (unresolved), at its directive.
struct UnfollowedInclude {
    std::string file;
    std::size_t line = 0;
    std::string include;
    // Missing because what the name leads to is a folder.
    bool namesFolder = false;
};

// One entry of a compile database as its compiler walks it (--exact).
struct TranslationUnit {
    // Named as the nodes are: relative to the root inside it, else absolute.
    std::string file;
    // Where it is compiled, absolute with '/'.
    std::string directory;
    // What its make rule makes: the entry's "output", else -o's operand,
    // else the source's name with ".o" for its ending.
    std::string target;
    // Every file the compiler opens for it, its source left out, each once,
    // in the order first opened, named as the nodes are.
    std::vector<std::string> includes;
    std::vector<UnfollowedInclude> missing;
};

// The include graph of a scanned tree, per file and at the granularity shown.
struct TreeAnalysis {
    // Absolute, with '/'.
    std::string root;
    Granularity granularity = Granularity::component;
    // A node per file of the tree and per external name: a file found outside
    // the tree by its absolute path, an angled name found nowhere as <name>.
    IncludeGraph fileGraph;
    // fileGraph at `granularity`.
    IncludeGraph graph;
    // Sorted by file, then line.
    std::vector<UnfollowedInclude> missing;
    std::vector<UnfollowedInclude> unresolved;
    // Files and folders that could not be read, and files read but not
    // scanned, each with why.
    std::vector<UnreadableFile> unreadable;
    std::vector<UnreadableFile> notScanned;
    // Set by --exact: the graph holds only the includes some unit took,
    // each with how many took it.
    bool exact = false;
    // In the database's order.
    std::vector<TranslationUnit> translationUnits;
    // What the compiler would report along the way, each once:
    // "file:line: message".
    std::vector<std::string> problems;
};

// Which includes an analysis takes: all, or only those outside any #if,
// #ifdef, #ifndef, #elif or #else (the includes every build makes, from the
// files every build reads).
enum class IncludesTaken { all, unconditional };

// Scans the tree of `options` (throws BadInput as scanTree does) and builds
// its graphs of the includes `taken`; a conditional include left out is no
// edge, nor missing, nor unresolved.
TreeAnalysis analyzeTree(const TreeScanOptions& options, Granularity granularity,
                         IncludesTaken taken = IncludesTaken::all);

// The file of the tree at `path` (relative to the root or absolute), as its
// node in fileGraph is named; none when the tree has no such file.
std::optional<std::string> treeFileAt(const TreeAnalysis& analysis, const std::string& path);

// The node of `graph` that `name` names: a node's own name, or the path of a
// file of the tree, standing for the node that holds it.
std::optional<NodeId> nodeNamed(const TreeAnalysis& analysis, const std::string& name);

// Whether `file` is a source file (.c .cc .cpp .cxx .c++), one a build
// compiles, as against a header.
bool isSourceFile(const std::string& file);

}  // namespace analyze
