/*
 * Finds immediate dominators by repeated passes over the nodes a root reaches. A depth-first walk
 * numbers them in postorder; the reversed order drives the passes, and the numbers decide which
 * side climbs when two dominator chains are merged. Passes repeat until one changes nothing. The
 * root and every successor must be valid indices into the graph.
 */
#include "include_analysis/graph/Dominators.h"

#include <algorithm>
#include <utility>

namespace analyze {

namespace {

// The reachable nodes in postorder, with each one's number in it.
std::vector<std::size_t> postorder(const Successors& graph, std::size_t root, std::vector<std::size_t>& number) {
    std::vector<std::size_t> order;
    std::vector<bool> seen(graph.size(), false);
    // Each node on the path with the index of its next successor.
    std::vector<std::pair<std::size_t, std::size_t>> path{{root, 0}};
    seen[root] = true;
    while (!path.empty()) {
        auto& [node, next] = path.back();
        if (next < graph[node].size()) {
            const std::size_t successor = graph[node][next++];
            if (!seen[successor]) {
                seen[successor] = true;
                // This can reallocate `path` and invalidate `node` and `next`, so the index is
                // advanced beforehand and neither is read again in this round.
                path.emplace_back(successor, 0);
            }
            continue;
        }
        number[node] = order.size();
        order.push_back(node);
        path.pop_back();
    }
    return order;
}

}  // namespace

DominatorTree dominatorTree(const Successors& graph, std::size_t root) {
    DominatorTree tree;
    tree.immediate.assign(graph.size(), kUnreached);
    std::vector<std::size_t> number(graph.size(), kUnreached);
    tree.order = postorder(graph, root, number);
    std::reverse(tree.order.begin(), tree.order.end());
    Successors predecessors(graph.size());
    for (const std::size_t node : tree.order) {
        for (const std::size_t successor : graph[node])
            predecessors[successor].push_back(node);
    }
    std::vector<std::size_t>& immediate = tree.immediate;
    // A dominator has a higher postorder number than its node, so the side with the lower number
    // climbs. With edges 0-1, 0-2, 1-3 and 2-3, nodes 0 to 3 are numbered 3, 1, 2, 0, and meeting
    // 1 with 2 lifts both to 0.
    const auto meet = [&](std::size_t a, std::size_t b) {
        while (a != b) {
            while (number[a] < number[b])
                a = immediate[a];
            while (number[b] < number[a])
                b = immediate[b];
        }
        return a;
    };
    immediate[root] = root;
    for (bool changed = true; changed;) {
        changed = false;
        for (std::size_t at = 1; at < tree.order.size(); ++at) {
            const std::size_t node = tree.order[at];
            std::size_t dominator = kUnreached;
            for (const std::size_t predecessor : predecessors[node]) {
                // Skips predecessors not settled yet, such as the source of a back edge in the
                // first pass. The walk's parent comes earlier in the order, so at least one
                // counts.
                if (immediate[predecessor] != kUnreached)
                    dominator = dominator == kUnreached ? predecessor : meet(predecessor, dominator);
            }
            if (immediate[node] != dominator) {
                immediate[node] = dominator;
                changed = true;
            }
        }
    }
    return tree;
}

}  // namespace analyze
