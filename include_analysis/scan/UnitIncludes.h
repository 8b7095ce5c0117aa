#pragma once

#include <cstddef>
#include <vector>

#include "include_analysis/graph/IncludeGraph.h"
#include "include_analysis/scan/TreeAnalysis.h"

namespace analyze {

// What one translation unit of a build opens and which includes it takes,
// as nodes and edges of its analysis's file graph.
struct UnitIncludes {
    NodeId source = 0;
    // Every other node it opens, each once.
    Nodes opened;
    // The includes it takes, as indices into fileGraph.edges(), ascending.
    std::vector<std::size_t> edges;
};

// The translation units of `analysis`. With --exact, one per entry of its
// compile database (`options`'), in that order, with the includes that
// entry took: worked out from the counts of the graph where they tell, each
// entry that they leave in doubt walked once more. Else one per source file
// of the tree, with every node and include it reaches in the file graph.
// Throws BadInput as analyzeExact does.
std::vector<UnitIncludes> unitIncludes(const TreeAnalysis& analysis, const TreeScanOptions& options,
                                       std::size_t threads);

}  // namespace analyze
