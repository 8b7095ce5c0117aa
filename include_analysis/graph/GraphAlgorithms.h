#pragma once

#include <cstddef>
#include <vector>

#include "include_analysis/graph/IncludeGraph.h"

// The questions asked of an include graph. All of them run in time linear in
// nodes plus edges, except where a function says otherwise, and none recurses,
// so a chain of any length is safe.
namespace analyze {

// The strongly connected components with more than one node or a self edge
// (the include cycles), each in byte order, ordered by their first name.
std::vector<Nodes> stronglyConnectedComponents(const IncludeGraph& graph);

// One shortest chain of includes from `from` to `to`, both ends included, of at
// least one step (so from a node to itself it is a shortest cycle); empty when
// there is none. Among chains of one length, the one that takes the first
// name at each step.
Nodes shortestChain(const IncludeGraph& graph, NodeId from, NodeId to);

// Every node reachable from `start` over one or more includes, in byte order:
// `start` itself only when it lies on a cycle.
Nodes reachableFrom(const IncludeGraph& graph, NodeId start);

// Every node that reaches one of `targets` over one or more includes, in byte
// order: a target only when it reaches a target (itself on a cycle, or
// another).
Nodes reaching(const IncludeGraph& graph, const Nodes& targets);

// For every node, how many nodes reachableFrom gives for it (dependencies) and
// how many nodes it is reachable from (dependents), without listing them.
// Costs O((nodes + edges) * nodes / 64) word operations and at most about
// 64 MB at a time, whatever the size.
struct ReachCounts {
    std::vector<std::size_t> dependencies;
    std::vector<std::size_t> dependents;
};
ReachCounts reachCounts(const IncludeGraph& graph);

// Levelization: external nodes are level 0; a node that includes nothing of
// the tree is level 1; any other is 1 + the highest level of what it includes.
// The members of a cycle share one level and are flagged. CCD is the sum over
// the tree's nodes of how many of the tree's nodes each needs (itself
// included); ACD = CCD / nodes; NCCD = CCD / the CCD of a balanced binary tree
// of as many nodes. External nodes count in none of them. Costs as much as
// reachCounts.
struct Levels {
    std::vector<std::size_t> level;
    std::vector<bool> inCycle;
    double ccd = 0;
    double acd = 0;
    double nccd = 0;
};
Levels levelize(const IncludeGraph& graph);

// The graph without every include between two nodes that another chain of
// includes already implies. The includes within a cycle all stay; between two
// cycles (or a cycle and a node) one pair of nodes stays, the first in byte
// order. The directives between two nodes stay or go together. Works on the
// graph of the cycles (each cycle one node); costs as much as reachCounts.
IncludeGraph transitiveReduction(const IncludeGraph& graph);

}  // namespace analyze
