#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "include_analysis/graph/IncludeGraph.h"
#include "include_analysis/questions/BuildCost.h"
#include "include_analysis/questions/Rules.h"
#include "include_analysis/scan/Analysis.h"
#include "include_analysis/scan/TreeAnalysis.h"

namespace analyze {

// What only the analyzer of one directory finds, as it finds it.
struct PackageFindings {
    // False when a package includes a name that is not there: then the
    // analyzer has no roots and only some of the lists.
    bool complete = true;
    // Each package with missing names, and those names.
    DependencyMap missing;
    // The analyzer's report of them, as it writes it.
    std::string missingReport;
    // Empty when the analysis is not complete.
    Names roots;
    Names cycleRoots;
    // The packages whose lists are shown, in the analysis's order.
    Names listed;
    // The names of kind external, in byte order.
    Names external;
};

// What every report of either mode is written from: the graph shown and what
// does not fit into it.
struct GraphDocument {
    // ROOT, absolute with '/'; the directory of one directory's packages.
    std::string root;
    // "file", "component" or "directory"; "package" for one directory.
    std::string granularity;
    // The graph shown: the whole graph, or the part the view options leave.
    const IncludeGraph* graph = nullptr;
    // The tree's files (nodes of the file graph that are not external).
    std::size_t files = 0;
    std::vector<UnfollowedInclude> missing;
    std::vector<UnfollowedInclude> unresolved;
    std::vector<Violation> violations;
    // With --exact: each entry of the compile database as its compiler walks it.
    const std::vector<TranslationUnit>* translationUnits = nullptr;
    // With --cost: what the includes cost a build, and how many rows of
    // each of its lists a text shows.
    const BuildCost* cost = nullptr;
    std::size_t costRows = 20;
    // Each node's full dependencies and dependents lists too.
    bool closure = false;
    // The picture: each folder a cluster; a node drawn bold when not empty.
    bool cluster = false;
    std::string highlight;
    // Set for one directory only.
    std::optional<PackageFindings> packages;
};

// The document of a tree whose graph shown is `shown` (its whole graph or a
// view of it, which must outlive the document).
GraphDocument treeDocument(const TreeAnalysis& analysis, const IncludeGraph& shown, std::vector<Violation> violations);

// The document of one directory's analysis. The analyzer knows which package
// misses a name, not which of its files: each missing name is the package's,
// at line 0.
GraphDocument directoryDocument(Analysis& analysis);

}  // namespace analyze
