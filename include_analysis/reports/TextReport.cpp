#include "include_analysis/reports/TextReport.h"

#include <iostream>
#include <sstream>
#include <stdexcept>

#include "include_analysis/graph/GraphAlgorithms.h"
#include "include_analysis/questions/ExitStatus.h"
#include "include_analysis/questions/Questions.h"

namespace analyze {

namespace {

void printRoots(DependencyAnalyzer& analyzer) {
    Names roots;
    Names cycleRoots;
    analyzer.findRoots(roots, cycleRoots);
    printList(std::cout, "roots", roots);
    printList(std::cout, "cycle roots", cycleRoots);
}

void printIncludes(std::ostream& out, const char* heading, const std::vector<UnfollowedInclude>& includes) {
    out << heading << ": " << includes.size() << '\n';
    for (const UnfollowedInclude& include : includes)
        out << "  " << include.file << ':' << include.line << ": " << include.include
            << (include.namesFolder ? " (a folder)" : "") << '\n';
}

std::size_t externalCount(const IncludeGraph& graph) {
    std::size_t count = 0;
    for (NodeId node = 0; node < graph.size(); ++node)
        count += graph.kind(node) == NodeKind::external ? 1U : 0U;
    return count;
}

}  // namespace

// The analyzer writes its report to a stream that reads and writes.
int printMissingReport(Analysis& analysis) {
    std::stringstream report;
    analysis.analyzer().reportMissingDependencies(&report);
    std::cout << report.str();
    return kSomethingMissing;
}

int printDistinctLists(Analysis& analysis) {
    printRoots(analysis.analyzer());
    const IncludeGraph& graph = analysis.graph();
    // The lists can be long: none is worked out once standard output fails.
    for (const std::string& package : analysis.packagesWithFiles()) {
        if (!std::cout)
            break;
        const NodeId node = *graph.find(package);
        printList(std::cout, "direct dependencies of " + package, graph.namesOf(graph.dependencies(node)));
        printList(std::cout, "dependencies of " + package, graph.namesOf(reachableFrom(graph, node)));
    }
    return kNothingMissing;
}

int printRepeatKeepingLists(Analysis& analysis) {
    DependencyAnalyzer& analyzer = analysis.analyzer();
    printRoots(analyzer);
    int status = kNothingMissing;
    for (const std::string& package : analysis.packagesWithFiles()) {
        if (!std::cout)
            break;
        Names dependencies;
        try {
            analyzer.collectDependencies(package, dependencies);
        } catch (const std::length_error& error) {
            std::cout.flush();
            std::cerr << "analyze: " << error.what() << "; left out\n";
            status = kBadRequest;
            continue;
        }
        printList(std::cout, "dependencies of " + package, dependencies);
    }
    return status;
}

void printTreeSummary(std::ostream& out, const TreeAnalysis& analysis) {
    const IncludeGraph& graph = analysis.graph;
    out << "root: " << analysis.root << '\n'
        << "files: " << analysis.fileGraph.size() - externalCount(analysis.fileGraph) << '\n'
        << "nodes: " << graph.size() << " (" << externalCount(graph) << " external)\n"
        << "includes: " << graph.edges().size() << '\n'
        << "cycles: " << stronglyConnectedComponents(graph).size() << '\n';
    printIncludes(out, "missing includes", analysis.missing);
    printIncludes(out, "unresolved includes", analysis.unresolved);
}

void printViolations(std::ostream& out, const std::vector<Violation>& violations) {
    for (const Violation& violation : violations)
        printChain(out, violation.rule, violation.chain, ChainStyle::sites);
}

}  // namespace analyze
