#pragma once

#include <cstddef>
#include <vector>

#include "include_analysis/graph/Glob.h"
#include "include_analysis/graph/IncludeGraph.h"

// Smaller graphs cut from an include graph, to show one part of a big one.
// Each keeps the nodes' names, kinds and files and the includes between the
// nodes it keeps, with their sites; each costs time linear in nodes plus edges.
namespace analyze {

// The nodes for which `keep` is true, and the includes between them.
IncludeGraph subgraph(const IncludeGraph& graph, const std::vector<bool>& keep);

// Without the nodes whose names match one of `patterns`.
IncludeGraph excluding(const IncludeGraph& graph, const std::vector<Glob>& patterns);

// `center`, what it includes up to `depth` includes away, what includes it up
// to `depth` includes away, and the includes among them.
IncludeGraph neighbourhood(const IncludeGraph& graph, NodeId center, std::size_t depth = 1);

}  // namespace analyze
