#pragma once

#include <vector>

#include "tools/analyze/DependencyGraph.h"

namespace analyze {

// The groups of mutually dependent nodes (strongly connected components of
// more than one node), each in byte order, the groups ordered by their
// first name.
std::vector<Nodes> cycleGroups(const DependencyGraph& graph);

// One shortest chain of direct dependencies from `from` to `to`, both ends
// included, of at least one step (so from a node to itself it is a shortest
// cycle); empty when there is none.
Nodes shortestChain(const DependencyGraph& graph, std::size_t from, std::size_t to);

// Every node reachable from `node` over direct dependencies, in byte order:
// `node` itself only when it lies on a cycle.
Nodes reachableFrom(const DependencyGraph& graph, std::size_t node);

}  // namespace analyze
