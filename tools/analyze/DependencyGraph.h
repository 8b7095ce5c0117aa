#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "rootline/DependencyMap.h"

namespace analyze {

using Nodes = std::vector<std::size_t>;

// The direct-dependency graph of an analysis. Nodes are numbered in the byte
// order of their names, so sorting nodes sorts names.
class DependencyGraph {
public:
    // Every package of `directLists` and every name its lists hold.
    explicit DependencyGraph(const DependencyMap& directLists);

    std::size_t size() const { return names_.size(); }
    const std::string& name(std::size_t node) const { return names_[node]; }
    std::vector<std::string> namesOf(const Nodes& nodes) const;
    std::optional<std::size_t> find(const std::string& name) const;
    // The direct dependencies of `node`, in byte order.
    const Nodes& dependencies(std::size_t node) const { return dependencies_[node]; }

private:
    std::vector<std::string> names_;
    std::unordered_map<std::string, std::size_t> nodes_;
    std::vector<Nodes> dependencies_;
};

}  // namespace analyze
