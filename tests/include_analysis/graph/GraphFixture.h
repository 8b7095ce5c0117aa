#pragma once

#include <sstream>
#include <string>
#include <vector>

#include "include_analysis/graph/IncludeGraph.h"

namespace graphtest {

// A graph written as "a>b b>c c>b": one include per pair, its site the file
// `from` at line 1, 2, ... in the order written. The names in `tree` are file
// nodes, every other name is external.
inline analyze::IncludeGraph graphOf(const std::string& tree, const std::string& includes) {
    std::vector<analyze::GraphNode> nodes;
    std::istringstream names(tree);
    for (std::string name; names >> name;)
        nodes.push_back({name, analyze::NodeKind::file, {name}});
    std::vector<analyze::Include> edges;
    std::istringstream pairs(includes);
    std::size_t line = 0;
    for (std::string pair; pairs >> pair;) {
        const std::size_t arrow = pair.find('>');
        const std::string from = pair.substr(0, arrow);
        edges.push_back({from, pair.substr(arrow + 1), {from, ++line, false}});
    }
    return analyze::IncludeGraph(std::move(nodes), std::move(edges));
}

// The nodes named, separated by blanks.
inline std::string namesOf(const analyze::IncludeGraph& graph, const analyze::Nodes& nodes) {
    std::string names;
    for (const analyze::NodeId node : nodes)
        names += (names.empty() ? "" : " ") + graph.name(node);
    return names;
}

// The distinct includes as "a>b", in order, separated by blanks.
inline std::string includesOf(const analyze::IncludeGraph& graph) {
    std::string pairs;
    for (analyze::NodeId node = 0; node < graph.size(); ++node) {
        for (const analyze::NodeId target : graph.dependencies(node))
            pairs += (pairs.empty() ? "" : " ") + graph.name(node) + ">" + graph.name(target);
    }
    return pairs;
}

}  // namespace graphtest
