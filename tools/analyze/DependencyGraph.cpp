/*
 * Gives every name a number and rewrites the dependency lists as those numbers, so that queries
 * run on indices and return to names at the end.
 */
#include "tools/analyze/DependencyGraph.h"

#include <set>

namespace analyze {

DependencyGraph::DependencyGraph(const DependencyMap& directLists) {
    std::set<std::string> names;
    for (const auto& entry : directLists) {
        names.insert(entry.first);
        names.insert(entry.second.begin(), entry.second.end());
    }
    // The set holds each name once and sorted, so a package b that lists a and c gives a 0, b 1, c
    // 2.
    names_.assign(names.begin(), names.end());
    for (std::size_t node = 0; node < names_.size(); ++node)
        nodes_.emplace(names_[node], node);
    // A name found only inside a list keeps an empty entry here, so every node number is a valid
    // index.
    dependencies_.resize(names_.size());
    for (const auto& entry : directLists) {
        Nodes& dependencies = dependencies_[nodes_.at(entry.first)];
        for (const std::string& dependency : entry.second)
            dependencies.push_back(nodes_.at(dependency));
    }
}

std::vector<std::string> DependencyGraph::namesOf(const Nodes& nodes) const {
    std::vector<std::string> names;
    names.reserve(nodes.size());
    for (const std::size_t node : nodes)
        names.push_back(names_[node]);
    return names;
}

std::optional<std::size_t> DependencyGraph::find(const std::string& name) const {
    const auto found = nodes_.find(name);
    if (found == nodes_.end())
        return std::nullopt;
    return found->second;
}

}  // namespace analyze
