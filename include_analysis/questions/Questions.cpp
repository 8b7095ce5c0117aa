/*
 * Answers questions about an include graph as plain text on the stream the caller passes. The
 * graph work (cycles, chains, reachability, levels) is done by the graph functions and by
 * findCycles and includeSteps; the code here picks the nodes, puts the results in a stable order
 * and formats them. Names become node ids through the graph's find, whose result is dereferenced
 * untested for a single question, so the caller must have checked those names. printAffected takes
 * raw paths instead, and reports the unknown ones on standard error while the answer goes to
 * `out`.
 */
#include "include_analysis/questions/Questions.h"

#include <algorithm>
#include <iomanip>
#include <iostream>
#include <numeric>
#include <unordered_set>

#include "include_analysis/graph/GraphAlgorithms.h"
#include "include_analysis/questions/Rules.h"

namespace analyze {

namespace {

// Takes the start from the first step and then only each step's target, so the steps must join end
// to end: a to b, b to c gives "a -> b -> c". No steps give an empty string.
std::string namesText(const std::vector<Include>& steps) {
    std::string text = steps.empty() ? std::string() : steps.front().from;
    for (const Include& step : steps)
        text += " -> " + step.to;
    return text;
}

// With --exact: the sources of the units whose includes hold a changed
// file (or that compile one), each once, in byte order.
std::vector<std::string> affectedUnits(const TreeAnalysis& analysis, const Nodes& changed) {
    // Units hold file names, not node ids, so the changed nodes are turned into names once, for
    // quick lookup.
    std::unordered_set<std::string> changedFiles;
    for (const NodeId file : changed)
        changedFiles.insert(analysis.fileGraph.name(file));
    std::vector<std::string> units;
    for (const TranslationUnit& unit : analysis.translationUnits) {
        // The unit's own source is tested apart from its includes, so a changed source counts even
        // when nothing it includes has changed.
        const bool holds = changedFiles.count(unit.file) != 0 ||
                           std::any_of(unit.includes.begin(), unit.includes.end(),
                                       [&](const std::string& file) { return changedFiles.count(file) != 0; });
        if (holds)
            units.push_back(unit.file);
    }
    // unique drops only neighbouring equals, so the sort must come first. A source listed in
    // several units is then named once.
    std::sort(units.begin(), units.end());
    units.erase(std::unique(units.begin(), units.end()), units.end());
    return units;
}

}  // namespace

void printList(std::ostream& out, const std::string& heading, const std::vector<std::string>& names) {
    out << heading << ":\n";
    for (const std::string& name : names)
        out << "  " << name << '\n';
}

void printChain(std::ostream& out, const std::string& heading, const std::vector<Include>& steps, ChainStyle style) {
    if (style == ChainStyle::names) {
        out << (heading.empty() ? "" : heading + ": ") << namesText(steps) << '\n';
        return;
    }
    // Steps are indented only below a heading; without one they start at the margin, as printWhy
    // writes them.
    const std::string indent = heading.empty() ? "" : "  ";
    if (!heading.empty())
        out << heading << ":\n";
    for (const Include& step : steps)
        out << indent << step.site.file << ':' << step.site.line << ": includes " << step.to
            << (step.site.conditional ? " (conditional)" : "") << '\n';
}

void printCycles(std::ostream& out, const IncludeGraph& graph, ChainStyle style) {
    for (const IncludeCycle& cycle : findCycles(graph)) {
        printList(out, "cycle group", cycle.nodes);
        printChain(out, "shortest cycle", cycle.shortestCycle, style);
    }
}

bool printWhy(std::ostream& out, const IncludeGraph& graph, const std::string& from, const std::string& to,
              ChainStyle style) {
    // Both names must be nodes of the graph: find's result is dereferenced without a test. An
    // empty chain is the sign that no path exists.
    const Nodes chain = shortestChain(graph, *graph.find(from), *graph.find(to));
    if (chain.empty()) {
        std::cerr << "analyze: no include chain leads from " << from << " to " << to << '\n';
        return false;
    }
    printChain(out, "", includeSteps(graph, chain), style);
    return true;
}

void printDependents(std::ostream& out, const IncludeGraph& graph, const std::string& name) {
    // `name` must be a node of the graph, since find's result is dereferenced untested.
    printList(out, "dependents of " + name, graph.namesOf(reaching(graph, {*graph.find(name)})));
}

void printLevels(std::ostream& out, const IncludeGraph& graph) {
    const Levels levels = levelize(graph);
    // Node ids 0 to size - 1, sorted by level rather than the levels themselves: levels 1, 0, 1
    // for nodes 0, 1, 2 give the order 1, 0, 2.
    std::vector<NodeId> order(graph.size());
    std::iota(order.begin(), order.end(), NodeId{0});
    // Nodes are numbered in name order, so a stable sort by level keeps it.
    std::stable_sort(order.begin(), order.end(),
                     [&levels](NodeId left, NodeId right) { return levels.level[left] < levels.level[right]; });
    out << "levels:\n";
    for (const NodeId node : order)
        out << "  " << levels.level[node] << ' ' << graph.name(node) << (levels.inCycle[node] ? " (cycle)" : "")
            << '\n';
    // Two decimals, so 2.5 is written as 2.50. The format stays set on `out` after the return.
    out << std::fixed << std::setprecision(2) << "CCD: " << levels.ccd << "\nACD: " << levels.acd
        << "\nNCCD: " << levels.nccd << '\n';
}

// The nodes that reach the changed files, the changed ones among them, and
// the source files among their files: what to rebuild and retest. Judged
// file by file, so that a component's header does not stand for its source.
void printAffected(std::ostream& out, const TreeAnalysis& analysis, const std::vector<std::string>& paths) {
    const IncludeGraph& files = analysis.fileGraph;
    Nodes changed;
    for (const std::string& path : paths) {
        // The node is looked up under its file-granularity name, because this graph has files as
        // nodes whatever granularity the analysis shows.
        if (const std::optional<std::string> file = treeFileAt(analysis, path))
            changed.push_back(*files.find(aggregateName(*file, Granularity::file)));
        else
            std::cerr << "analyze: " << path << " is no file of the tree; left out\n";
    }
    const std::vector<std::string> units = affectedUnits(analysis, changed);
    Nodes affected = reaching(files, changed);
    // The changed files belong to the answer even when nothing includes them. One that also
    // reaches another changed file would then appear twice, hence the sort and unique.
    affected.insert(affected.end(), changed.begin(), changed.end());
    std::sort(affected.begin(), affected.end());
    affected.erase(std::unique(affected.begin(), affected.end()), affected.end());
    std::vector<std::string> nodes;
    std::vector<std::string> sources;
    for (const NodeId file : affected) {
        // Only files reach files: each node here has its path.
        const std::string& path = files.files(file).front();
        // The nodes shown use the analysis's granularity, so several files can yield one name; the
        // duplicates go once the names are sorted below.
        nodes.push_back(aggregateName(path, analysis.granularity));
        if (isSourceFile(path))
            sources.push_back(path);
    }
    std::sort(nodes.begin(), nodes.end());
    nodes.erase(std::unique(nodes.begin(), nodes.end()), nodes.end());
    std::sort(sources.begin(), sources.end());
    printList(out, "affected", nodes);
    // With exact analysis the units' recorded includes decide which sources are listed, otherwise
    // reachability in the file graph does. The "affected" list above comes from the graph in both
    // cases.
    printList(out, "source files", analysis.exact ? units : sources);
}

}  // namespace analyze
