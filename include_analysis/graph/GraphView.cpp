/*
 * Cuts smaller graphs out of an include graph by giving each node a keep flag and letting subgraph
 * copy what is flagged. The flags come from the caller, from name patterns, or from two bounded
 * breadth-first walks around a node. Kept nodes are numbered afresh, so an id of the old graph
 * means nothing in the result.
 */
#include "include_analysis/graph/GraphView.h"

#include <algorithm>
#include <limits>

namespace analyze {

namespace {

constexpr NodeId kLeftOut = std::numeric_limits<NodeId>::max();

// Marks in `keep` every node at most `depth` steps from `center` over `next`.
template <typename Next>
void markWithin(const IncludeGraph& graph, NodeId center, std::size_t depth, Next next, std::vector<bool>& keep) {
    // Kept apart from `keep`, which already holds the first walk's marks when neighbourhood starts
    // the second; stopping at those would lose nodes behind a cycle.
    std::vector<bool> seen(graph.size(), false);
    seen[center] = true;
    Nodes frontier{center};
    for (std::size_t step = 0; step < depth && !frontier.empty(); ++step) {
        Nodes reached;
        for (const NodeId node : frontier) {
            for (const NodeId neighbour : next(node)) {
                if (seen[neighbour])
                    continue;
                seen[neighbour] = true;
                keep[neighbour] = true;
                reached.push_back(neighbour);
            }
        }
        frontier = std::move(reached);
    }
}

}  // namespace

IncludeGraph subgraph(const IncludeGraph& graph, const std::vector<bool>& keep) {
    std::vector<NodeId> keptAs(graph.size(), kLeftOut);
    std::vector<GraphNode> nodes;
    for (NodeId node = 0; node < graph.size(); ++node) {
        if (!keep[node])
            continue;
        // With node 1 of 0, 1, 2 dropped, node 2 becomes 1. Going up the ids keeps the names
        // ascending, as IncludeGraph::numbered demands.
        keptAs[node] = nodes.size();
        nodes.push_back(graph.node(node));
    }
    std::vector<IncludeGraph::Edge> edges;
    for (const IncludeGraph::Edge& edge : graph.edges()) {
        if (keptAs[edge.from] != kLeftOut && keptAs[edge.to] != kLeftOut)
            edges.push_back({keptAs[edge.from], keptAs[edge.to], edge.site});
    }
    return IncludeGraph::numbered(std::move(nodes), std::move(edges));
}

IncludeGraph excluding(const IncludeGraph& graph, const std::vector<Glob>& patterns) {
    std::vector<bool> keep(graph.size(), true);
    for (NodeId node = 0; node < graph.size(); ++node) {
        keep[node] = std::none_of(patterns.begin(), patterns.end(),
                                  [&](const Glob& pattern) { return pattern.matches(graph.name(node)); });
    }
    return subgraph(graph, keep);
}

IncludeGraph neighbourhood(const IncludeGraph& graph, NodeId center, std::size_t depth) {
    std::vector<bool> keep(graph.size(), false);
    keep[center] = true;
    // Neither walk changes direction, so another includer of a header that `center` includes is
    // not marked on that account.
    markWithin(
        graph, center, depth, [&](NodeId node) -> const Nodes& { return graph.dependencies(node); }, keep);
    markWithin(
        graph, center, depth, [&](NodeId node) -> const Nodes& { return graph.dependents(node); }, keep);
    return subgraph(graph, keep);
}

}  // namespace analyze
