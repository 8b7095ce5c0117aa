/*
 * Prints an analysis as plain text. A document with packages gets their roots and dependency
 * lists, worked out from the graph one package at a time; one without gets a tree's counts,
 * problem includes and violations. A separate path asks the analyzer itself for each package's
 * list and carries on past those that are too long. Both package loops check the stream before
 * each package, so a failed output ends the work early.
 */
#include "include_analysis/reports/TextReport.h"

#include <iostream>
#include <stdexcept>

#include "include_analysis/graph/GraphAlgorithms.h"
#include "include_analysis/questions/Questions.h"
#include "include_analysis/reports/CostTables.h"

namespace analyze {

namespace {

void printRoots(std::ostream& out, const Names& roots, const Names& cycleRoots) {
    printList(out, "roots", roots);
    printList(out, "cycle roots", cycleRoots);
}

void printIncludes(std::ostream& out, const char* heading, const std::vector<UnfollowedInclude>& includes) {
    out << heading << ": " << includes.size() << '\n';
    for (const UnfollowedInclude& include : includes)
        out << "  " << include.file << ':' << include.line << ": " << include.include
            << (include.namesFolder ? " (a folder)" : "") << '\n';
}

void writePackageText(std::ostream& out, const GraphDocument& document) {
    const PackageFindings& findings = *document.packages;
    // An incomplete analysis ends here with the report text already made, before the graph is
    // touched.
    if (!findings.complete) {
        out << findings.missingReport;
        return;
    }
    printRoots(out, findings.roots, findings.cycleRoots);
    const IncludeGraph& graph = *document.graph;
    // The lists can be long: none is worked out once the output fails.
    for (const std::string& package : findings.listed) {
        if (!out)
            break;
        // The result of the lookup is used unchecked, so every listed package must be a node of
        // this graph.
        const NodeId node = *graph.find(package);
        printList(out, "direct dependencies of " + package, graph.namesOf(graph.dependencies(node)));
        printList(out, "dependencies of " + package, graph.namesOf(reachableFrom(graph, node)));
    }
}

void writeTreeText(std::ostream& out, const GraphDocument& document) {
    const IncludeGraph& graph = *document.graph;
    out << "root: " << document.root << '\n'
        << "files: " << document.files << '\n'
        << "nodes: " << graph.size() << " (" << countOfKind(graph, NodeKind::external) << " external)\n"
        << "includes: " << graph.edges().size() << '\n'
        << "cycles: " << stronglyConnectedComponents(graph).size() << '\n';
    printIncludes(out, "missing includes", document.missing);
    printIncludes(out, "unresolved includes", document.unresolved);
    printViolations(out, document.violations);
    // The cost tables are optional: a null cost prints none.
    if (document.cost != nullptr)
        writeCostTables(out, *document.cost, document.costRows);
}

}  // namespace

void writeText(std::ostream& out, const GraphDocument& document) {
    if (document.packages)
        writePackageText(out, document);
    else
        writeTreeText(out, document);
}

std::size_t printRepeatKeepingLists(std::ostream& out, Analysis& analysis) {
    DependencyAnalyzer& analyzer = analysis.analyzer();
    Names roots;
    Names cycleRoots;
    analyzer.findRoots(roots, cycleRoots);
    printRoots(out, roots, cycleRoots);
    // Counts just the lists that were too long; packages not reached after the output fails are
    // not in it.
    std::size_t leftOut = 0;
    for (const std::string& package : analysis.packagesWithFiles()) {
        if (!out)
            break;
        // A new list for each package, so nothing from the one before, or from a build that was
        // cut short, gets into the next.
        Names dependencies;
        try {
            analyzer.collectDependencies(package, dependencies);
        } catch (const std::length_error& error) {
            // Flushed first so that the lists already printed come before the error line when both
            // streams go to the same place.
            out.flush();
            std::cerr << "analyze: " << error.what() << "; left out\n";
            ++leftOut;
            continue;
        }
        printList(out, "dependencies of " + package, dependencies);
    }
    return leftOut;
}

void printViolations(std::ostream& out, const std::vector<Violation>& violations) {
    for (const Violation& violation : violations)
        printChain(out, violation.rule, violation.chain, ChainStyle::sites);
}

}  // namespace analyze
