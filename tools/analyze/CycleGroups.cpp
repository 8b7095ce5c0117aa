/*
 * Turns each group the cycle query finds into package names and adds a shortest chain from the
 * group's first node back to itself.
 */
#include "tools/analyze/CycleGroups.h"

#include "tools/analyze/GraphQueries.h"

namespace analyze {

std::vector<CycleGroup> cycleGroupsOf(const Analysis& analysis) {
    const DependencyGraph graph(analysis.analyzer().directDependencies());
    std::vector<CycleGroup> groups;
    for (const Nodes& nodes : cycleGroups(graph)) {
        const std::size_t first = nodes.front();
        groups.push_back({graph.namesOf(nodes), graph.namesOf(shortestChain(graph, first, first))});
    }
    return groups;
}

}  // namespace analyze
