/*
 * Computes what each package with files reaches, then inverts those results so that dependents are
 * found without another graph walk. The graph lives only during construction; what is kept are
 * names.
 */
#include "tools/analyze/DependencyLists.h"

#include "tools/analyze/DependencyGraph.h"
#include "tools/analyze/GraphQueries.h"

namespace analyze {

DependencyLists::DependencyLists(const Analysis& analysis) {
    const DependencyGraph graph(analysis.analyzer().directDependencies());
    for (const std::string& package : analysis.packagesWithFiles()) {
        const auto added = lists_.emplace(package, PackageLists());
        // A repeated package is computed once.
        if (!added.second)
            continue;
        PackageLists& lists = added.first->second;
        // Requires each package with files to be a node of the graph.
        const std::size_t node = *graph.find(package);
        lists.direct = graph.namesOf(graph.dependencies(node));
        lists.dependencies = graph.namesOf(reachableFrom(graph, node));
    }
    // Visiting the packages in byte order keeps each list of dependents so.
    for (const auto& entry : lists_) {
        for (const std::string& dependency : entry.second.dependencies)
            dependents_[dependency].push_back(entry.first);
    }
}

const Names& DependencyLists::dependentsOf(const std::string& name) const {
    // Static, because the result is a reference that must outlive the call.
    static const Names none;
    const auto found = dependents_.find(name);
    return found != dependents_.end() ? found->second : none;
}

}  // namespace analyze
