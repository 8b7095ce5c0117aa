#include "include_analysis/scan/UnitIncludes.h"

#include <algorithm>
#include <numeric>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>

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

// Whether a unit took an include that others took too.
enum class Taken : char { unknown, yes, no };

// The includes some unit took and the units that open both their ends, of
// which as many took each as its count says. A unit's includes in doubt
// are settled where it can be told without walking it again: a file a unit
// opens is the target of some include it took, so the only include left
// that leads to it in that unit was taken; once as many units are known to
// have taken an include as took it, the others did not, and once as many
// are left as took it, all of them did.
class DoubtfulIncludes {
public:
    DoubtfulIncludes(std::vector<UnitIncludes>& units, const IncludeGraph& graph,
                     const std::vector<std::size_t>& candidates)
        : units_(units), graph_(graph), taken_(units.size()), left_(candidates), known_(candidates.size(), 0) {
        for (std::size_t i = 0; i < units.size(); ++i) {
            taken_[i].assign(units[i].edges.size(), Taken::yes);
            for (std::size_t at = 0; at < units[i].edges.size(); ++at) {
                if (inDoubt(units[i].edges[at]))
                    taken_[i][at] = Taken::unknown;
            }
        }
    }

    // Settles what can be settled; the units still in doubt keep only the
    // includes they took or may have taken.
    std::vector<std::size_t> settle() {
        for (bool changed = true; changed;) {
            changed = false;
            for (std::size_t i = 0; i < units_.size(); ++i)
                changed = takeSoleWays(i) || changed;
            for (std::size_t i = 0; i < units_.size(); ++i)
                changed = settleByCounts(i) || changed;
        }
        std::vector<std::size_t> doubtful;
        for (std::size_t i = 0; i < units_.size(); ++i) {
            std::vector<std::size_t>& edges = units_[i].edges;
            std::size_t kept = 0;
            for (std::size_t at = 0; at < edges.size(); ++at) {
                if (taken_[i][at] != Taken::no)
                    edges[kept++] = edges[at];
            }
            const bool inDoubt = std::find(taken_[i].begin(), taken_[i].end(), Taken::unknown) != taken_[i].end();
            edges.resize(kept);
            if (inDoubt)
                doubtful.push_back(i);
        }
        return doubtful;
    }

private:
    bool inDoubt(std::size_t edge) const { return left_[edge] != graph_.edges()[edge].site.translationUnits; }

    void decide(std::size_t unit, std::size_t at, Taken taken) {
        const std::size_t edge = units_[unit].edges[at];
        taken_[unit][at] = taken;
        if (taken == Taken::yes)
            ++known_[edge];
        else
            --left_[edge];
    }

    // An include in doubt that is the only way left to a file the unit opens.
    bool takeSoleWays(std::size_t unit) {
        std::unordered_map<NodeId, std::pair<std::size_t, std::size_t>> ways;
        const std::vector<std::size_t>& edges = units_[unit].edges;
        for (std::size_t at = 0; at < edges.size(); ++at) {
            if (taken_[unit][at] == Taken::no)
                continue;
            auto& [count, last] = ways[graph_.edges()[edges[at]].to];
            ++count;
            last = at;
        }
        bool changed = false;
        for (const auto& [target, way] : ways) {
            if (way.first == 1 && target != units_[unit].source && taken_[unit][way.second] == Taken::unknown) {
                decide(unit, way.second, Taken::yes);
                changed = true;
            }
        }
        return changed;
    }

    bool settleByCounts(std::size_t unit) {
        bool changed = false;
        const std::vector<std::size_t>& edges = units_[unit].edges;
        for (std::size_t at = 0; at < edges.size(); ++at) {
            if (taken_[unit][at] != Taken::unknown)
                continue;
            const std::size_t took = graph_.edges()[edges[at]].site.translationUnits;
            if (known_[edges[at]] == took) {
                decide(unit, at, Taken::no);
                changed = true;
            } else if (left_[edges[at]] == took) {
                decide(unit, at, Taken::yes);
                changed = true;
            }
        }
        return changed;
    }

    std::vector<UnitIncludes>& units_;
    const IncludeGraph& graph_;
    std::vector<std::vector<Taken>> taken_;
    // Per include: the units that open both its ends and are not known not
    // to have taken it, and those known to have taken it.
    std::vector<std::size_t> left_;
    std::vector<std::size_t> known_;
};

// The units of the compile database with the includes each took: those
// the counts and the files each opens tell, and for the units they leave
// in doubt, those a new walk finds.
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
    const std::vector<std::size_t> doubtful = DoubtfulIncludes(units, graph, candidates).settle();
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
