/*
 * Runs the analyzer over one directory's input, then builds an include graph from the direct lists
 * it yields. All of this happens in the constructor, so the queries afterwards only filter stored
 * names.
 */
#include "include_analysis/scan/Analysis.h"

#include <utility>

namespace analyze {

namespace {

// Nodes come from the kinds, not the lists, so a name without dependencies still gets one. A list
// a: b, c adds the edges a to b and a to c.
IncludeGraph graphOfDirectLists(const AnalysisInput& input, const DependencyMap& directLists) {
    std::vector<GraphNode> nodes;
    nodes.reserve(input.kinds.size());
    for (const auto& [name, kind] : input.kinds)
        nodes.push_back({name, kind, {}});
    std::vector<Include> includes;
    for (const auto& [package, dependencies] : directLists) {
        for (const std::string& dependency : dependencies)
            includes.push_back({package, dependency, {}});
    }
    return IncludeGraph(std::move(nodes), std::move(includes));
}

}  // namespace

Analysis::Analysis(AnalysisInput input, std::size_t maxListLength, std::ostream& scannerLines)
    : input_(std::move(input)), analyzer_(scannerLines, maxListLength) {
    // Reads input_, as the parameter has been moved from. The analyzer must run before its direct
    // lists can become the graph.
    analyzer_.analyze(input_.directory, input_.packageNames, input_.directoryFiles);
    graph_ = graphOfDirectLists(input_, analyzer_.directDependencies());
}

Names Analysis::packagesWithFiles() const {
    Names packages;
    for (const std::string& name : input_.packageNames) {
        // at() throws for a name without a kind, so every package name needs an entry in the
        // kinds.
        if (input_.kinds.at(name) != NodeKind::external)
            packages.push_back(name);
    }
    return packages;
}

Names Analysis::namesOfKind(NodeKind kind) const {
    Names names;
    for (const auto& entry : input_.kinds) {
        if (entry.second == kind)
            names.push_back(entry.first);
    }
    return names;
}

}  // namespace analyze
