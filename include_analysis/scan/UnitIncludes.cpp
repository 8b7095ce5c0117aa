#include "include_analysis/scan/UnitIncludes.h"

#include <algorithm>
#include <numeric>
#include <optional>
#include <string>

#include "include_analysis/graph/GraphAlgorithms.h"
#include "include_analysis/scan/ExactAnalysis.h"

namespace analyze {

namespace {

// edges()[first[n], first[n + 1]) leave node n: edges() is sorted by `from`.
std::vector<std::size_t> firstEdges(const IncludeGraph& graph) {
    std::vector<std::size_t> first(graph.size() + 1, 0);
    for (const IncludeGraph::Edge& edge : graph.edges())
        ++first[edge.from + 1];
    std::partial_sum(first.begin(), first.end(), first.begin());
    return first;
}

// Every include of the file graph that leaves a node of `unit`.
void takeEveryIncludeOf(UnitIncludes& unit, const std::vector<std::size_t>& first) {
    unit.edges.clear();
    const auto takeFrom = [&](NodeId node) {
        for (std::size_t edge = first[node]; edge < first[node + 1]; ++edge)
            unit.edges.push_back(edge);
    };
    takeFrom(unit.source);
    for (const NodeId node : unit.opened)
        takeFrom(node);
    std::sort(unit.edges.begin(), unit.edges.end());
}

std::vector<UnitIncludes> reachedUnits(const IncludeGraph& graph) {
    const std::vector<std::size_t> first = firstEdges(graph);
    std::vector<UnitIncludes> units;
    for (NodeId node = 0; node < graph.size(); ++node) {
        if (graph.kind(node) != NodeKind::file || !isSourceFile(graph.name(node)))
            continue;
        UnitIncludes unit;
        unit.source = node;
        for (const NodeId reached : reachableFrom(graph, node)) {
            if (reached != node)
                unit.opened.push_back(reached);
        }
        takeEveryIncludeOf(unit, first);
        units.push_back(std::move(unit));
    }
    return units;
}

// The includes between the unit's nodes that some unit took: those it took
// itself and those of other units whose ends it opens too.
void takeCandidates(UnitIncludes& unit, const IncludeGraph& graph, const std::vector<std::size_t>& first,
                    std::vector<std::size_t>& mark, std::size_t stamp) {
    mark[unit.source] = stamp;
    for (const NodeId node : unit.opened)
        mark[node] = stamp;
    takeEveryIncludeOf(unit, first);
    const auto notOpened = [&](std::size_t edge) { return mark[graph.edges()[edge].to] != stamp; };
    unit.edges.erase(std::remove_if(unit.edges.begin(), unit.edges.end(), notOpened), unit.edges.end());
}

// Replaces the includes of the units at `doubtful` with those a new walk finds.
void walkAgain(std::vector<UnitIncludes>& units, const std::vector<std::size_t>& doubtful, const TreeAnalysis& analysis,
               const TreeScanOptions& options, std::size_t threads) {
    const IncludeGraph& graph = analysis.fileGraph;
    const std::vector<std::vector<Include>> taken = takenIncludes(options, analysis.root, doubtful, threads);
    for (std::size_t k = 0; k < doubtful.size(); ++k) {
        UnitIncludes& unit = units[doubtful[k]];
        unit.edges.clear();
        for (const Include& include : taken[k]) {
            const std::optional<NodeId> from = graph.find(include.from);
            const std::optional<NodeId> to = graph.find(include.to);
            if (!from || !to)
                continue;
            for (const IncludeGraph::Edge* edge : graph.edgesBetween(*from, *to)) {
                if (edge->site.line == include.site.line)
                    unit.edges.push_back(static_cast<std::size_t>(edge - graph.edges().data()));
            }
        }
        std::sort(unit.edges.begin(), unit.edges.end());
        unit.edges.erase(std::unique(unit.edges.begin(), unit.edges.end()), unit.edges.end());
    }
}

// An include some unit took is taken by every unit that opens both its
// ends when as many units took it as open them; where fewer did, the units
// that open both are walked again to tell which.
std::vector<UnitIncludes> compiledUnits(const TreeAnalysis& analysis, const TreeScanOptions& options,
                                        std::size_t threads) {
    const IncludeGraph& graph = analysis.fileGraph;
    const std::vector<std::size_t> first = firstEdges(graph);
    std::vector<std::size_t> mark(graph.size(), analysis.translationUnits.size());
    std::vector<std::size_t> candidates(graph.edges().size(), 0);
    std::vector<UnitIncludes> units;
    units.reserve(analysis.translationUnits.size());
    for (const TranslationUnit& compiled : analysis.translationUnits) {
        UnitIncludes unit;
        unit.source = *graph.find(compiled.file);
        for (const std::string& file : compiled.includes)
            unit.opened.push_back(*graph.find(file));
        takeCandidates(unit, graph, first, mark, units.size());
        for (const std::size_t edge : unit.edges)
            ++candidates[edge];
        units.push_back(std::move(unit));
    }
    std::vector<std::size_t> doubtful;
    for (std::size_t i = 0; i < units.size(); ++i) {
        const bool inDoubt = std::any_of(units[i].edges.begin(), units[i].edges.end(), [&](std::size_t edge) {
            return candidates[edge] != graph.edges()[edge].site.translationUnits;
        });
        if (inDoubt)
            doubtful.push_back(i);
    }
    if (!doubtful.empty())
        walkAgain(units, doubtful, analysis, options, threads);
    return units;
}

}  // namespace

std::vector<UnitIncludes> unitIncludes(const TreeAnalysis& analysis, const TreeScanOptions& options,
                                       std::size_t threads) {
    return analysis.exact ? compiledUnits(analysis, options, threads) : reachedUnits(analysis.fileGraph);
}

}  // namespace analyze
