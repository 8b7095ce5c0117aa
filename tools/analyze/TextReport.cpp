/*
 * Writes an analysis as plain text on standard output, as the missing-dependency report or as
 * lists under headings. Both list reports start with the roots and then go through the packages
 * that have files. Only the repeat-keeping one can fail for a single package and still go on.
 */
#include "tools/analyze/TextReport.h"

#include <iostream>
#include <sstream>
#include <stdexcept>

#include "tools/analyze/DependencyLists.h"
#include "tools/analyze/ExitStatus.h"

namespace analyze {

namespace {

void printRoots(DependencyAnalyzer& analyzer) {
    Names roots;
    Names cycleRoots;
    analyzer.findRoots(roots, cycleRoots);
    printList("roots", roots);
    printList("cycle roots", cycleRoots);
}

}  // namespace

void printList(const std::string& heading, const Names& names) {
    std::cout << heading << ":\n";
    for (const std::string& name : names)
        std::cout << "  " << name << '\n';
}

// The analyzer writes its report to a stream that reads and writes.
int printMissingReport(Analysis& analysis) {
    std::stringstream report;
    analysis.analyzer().reportMissingDependencies(&report);
    std::cout << report.str();
    return kSomethingMissing;
}

int printDistinctLists(Analysis& analysis) {
    printRoots(analysis.analyzer());
    // Built once, ahead of the loop, and asked for each package in turn.
    const DependencyLists lists(analysis);
    for (const std::string& package : analysis.packagesWithFiles()) {
        const PackageLists& listsOfPackage = lists.of(package);
        printList("direct dependencies of " + package, listsOfPackage.direct);
        printList("dependencies of " + package, listsOfPackage.dependencies);
    }
    return kNothingMissing;
}

int printRepeatKeepingLists(Analysis& analysis) {
    DependencyAnalyzer& analyzer = analysis.analyzer();
    printRoots(analyzer);
    int status = kNothingMissing;
    for (const std::string& package : analysis.packagesWithFiles()) {
        // A fresh list for each package, so names gathered before a failure are dropped with it.
        Names dependencies;
        try {
            analyzer.collectDependencies(package, dependencies);
        } catch (const std::length_error& error) {
            // Flushed first so that the lists already printed come before the message when both
            // streams go to one place.
            std::cout.flush();
            std::cerr << "analyze: " << error.what() << "; left out\n";
            // Later packages are still listed, and their success does not reset the status.
            status = kBadRequest;
            continue;
        }
        printList("dependencies of " + package, dependencies);
    }
    return status;
}

}  // namespace analyze
