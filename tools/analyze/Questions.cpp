/*
 * Prints the answers to questions about cycles, include chains and dependents. Each function works
 * from an analysis already made, writes its answer to standard output and returns the exit status,
 * which for a chain also tells whether one was found.
 */
#include "tools/analyze/Questions.h"

#include <iostream>

#include "tools/analyze/CycleGroups.h"
#include "tools/analyze/DependencyLists.h"
#include "tools/analyze/ExitStatus.h"
#include "tools/analyze/GraphQueries.h"
#include "tools/analyze/TextReport.h"

namespace analyze {

namespace {

std::string chainText(const Names& chain) {
    std::string text;
    for (const std::string& name : chain)
        text += (text.empty() ? "" : " -> ") + name;
    return text;
}

}  // namespace

int printCycles(const Analysis& analysis) {
    for (const CycleGroup& group : cycleGroupsOf(analysis)) {
        printList("cycle group", group.packages);
        std::cout << "shortest cycle: " << chainText(group.shortestCycle) << '\n';
    }
    return kNothingMissing;
}

int printWhy(const Analysis& analysis, const std::string& from, const std::string& to) {
    const DependencyGraph graph(analysis.analyzer().directDependencies());
    // Both names must already be in the graph, since what find returns is dereferenced without a
    // test.
    const Nodes chain = shortestChain(graph, *graph.find(from), *graph.find(to));
    if (chain.empty()) {
        // The cause goes to standard error, so standard output stays empty when there is no chain.
        std::cerr << "analyze: no include chain leads from " << from << " to " << to << '\n';
        return kNoChain;
    }
    std::cout << chainText(graph.namesOf(chain)) << '\n';
    return kNothingMissing;
}

int printDependents(const Analysis& analysis, const std::string& name) {
    printList("dependents of " + name, DependencyLists(analysis).dependentsOf(name));
    return kNothingMissing;
}

}  // namespace analyze
