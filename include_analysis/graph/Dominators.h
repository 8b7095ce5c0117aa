#pragma once

#include <cstddef>
#include <limits>
#include <vector>

namespace analyze {

// A directed graph of nodes 0 to n - 1, by each node's successors.
using Successors = std::vector<std::vector<std::size_t>>;

constexpr std::size_t kUnreached = std::numeric_limits<std::size_t>::max();

// Which node dominates which, seen from one root: node d dominates node v
// when every path from the root to v passes d.
struct DominatorTree {
    // Each node's immediate dominator (the root's is the root itself),
    // kUnreached for a node the root does not reach.
    std::vector<std::size_t> immediate;
    // The nodes the root reaches, in reverse postorder: each node's
    // immediate dominator comes before it.
    std::vector<std::size_t> order;
};

// The dominator tree of `graph` from `root` (Cooper, Harvey and Kennedy's
// iteration over the reverse postorder, which settles in a few rounds on
// graphs as shallow as include graphs).
DominatorTree dominatorTree(const Successors& graph, std::size_t root);

}  // namespace analyze
