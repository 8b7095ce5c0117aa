/*
 * Gathers the results of a tree analysis or of one directory's analysis into the GraphDocument
 * that the report writers read. Findings are copied or moved in, but the graph and the translation
 * units are only pointed to, so what they belong to must outlive the document. The optional
 * `packages` is filled on the directory path alone, and the writers choose their form of output by
 * it.
 */
#include "include_analysis/reports/GraphDocument.h"

#include <sstream>
#include <utility>

namespace analyze {

namespace {

PackageFindings findingsOf(Analysis& analysis) {
    PackageFindings findings;
    findings.complete = analysis.isComplete();
    findings.missing = analysis.missing();
    // Only one side is filled: roots and cycle roots when nothing is missing, the report text
    // otherwise.
    if (findings.complete) {
        analysis.analyzer().findRoots(findings.roots, findings.cycleRoots);
    } else {
        // The analyzer writes its report to a stream that reads and writes.
        std::stringstream report;
        analysis.analyzer().reportMissingDependencies(&report);
        findings.missingReport = report.str();
    }
    findings.listed = analysis.packagesWithFiles();
    findings.external = analysis.namesOfKind(NodeKind::external);
    return findings;
}

const char* granularityName(Granularity granularity) {
    switch (granularity) {
    case Granularity::file: return "file";
    case Granularity::component: return "component";
    case Granularity::directory: return "directory";
    }
    return "component";
}

}  // namespace

GraphDocument treeDocument(const TreeAnalysis& analysis, const IncludeGraph& shown, std::vector<Violation> violations) {
    GraphDocument document;
    document.root = analysis.root;
    document.granularity = granularityName(analysis.granularity);
    document.graph = &shown;
    // Counted in the file graph and not in `shown`, so neither a view nor a coarser granularity
    // changes the number.
    document.files = analysis.fileGraph.size() - countOfKind(analysis.fileGraph, NodeKind::external);
    document.missing = analysis.missing;
    document.unresolved = analysis.unresolved;
    document.violations = std::move(violations);
    // Stays null otherwise, which makes the JSON report leave out its translation unit members.
    if (analysis.exact)
        document.translationUnits = &analysis.translationUnits;
    return document;
}

GraphDocument directoryDocument(Analysis& analysis) {
    GraphDocument document;
    document.root = analysis.input().directory;
    document.granularity = "package";
    document.graph = &analysis.graph();
    document.packages = findingsOf(analysis);
    for (const auto& [package, names] : document.packages->missing) {
        for (const std::string& name : names)
            document.missing.push_back({package, 0, name, false});
    }
    return document;
}

}  // namespace analyze
