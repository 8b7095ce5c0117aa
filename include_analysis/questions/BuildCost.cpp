/*
 * Works out what the translation units of a source tree cost to compile, in lines read, and which
 * files and include directives carry that cost. Each opened file is measured once and the graph's
 * edges are grouped into directives; both results are then only read while the units are costed in
 * parallel. For each unit a dominator tree tells which lines would vanish with each directive, and
 * the results are summed under a lock. The ranked lists are built from those sums, so they have to
 * wait until the last unit is added.
 */
#include "include_analysis/questions/BuildCost.h"

#include <algorithm>
#include <array>
#include <fstream>
#include <mutex>
#include <numeric>
#include <tuple>
#include <unordered_map>
#include <utility>

#include "common/WorkerPool.h"
#include "include_analysis/graph/Dominators.h"
#include "include_analysis/scan/SourceTree.h"

namespace analyze {

namespace {

struct FileSize {
    std::size_t lines = 0;
    std::size_t bytes = 0;
};

// Counts newline characters, so a last line without one is not counted: "a\nb" gives 1 line and 3
// bytes. A file that cannot be opened gives zeros.
FileSize sizeOf(const std::filesystem::path& path) {
    FileSize size;
    std::ifstream in(path, std::ios::binary);
    std::array<char, 1 << 16> buffer{};
    while (in) {
        in.read(buffer.data(), buffer.size());
        // A read that hits the end of the file fails the stream but still delivers bytes, so
        // gcount is taken before the loop tests the stream again. A file of 70000 bytes comes as
        // 65536 and then 4464.
        const auto got = static_cast<std::size_t>(in.gcount());
        size.bytes += got;
        size.lines += static_cast<std::size_t>(std::count(buffer.begin(), buffer.begin() + got, '\n'));
    }
    return size;
}

// An external name in angle brackets is one found nowhere: no file.
bool isFile(const IncludeGraph& graph, NodeId node) {
    return graph.kind(node) == NodeKind::file || graph.name(node).rfind('<', 0) != 0;
}

// The size of every file a unit opens; nothing for the other nodes.
std::vector<FileSize> sizesOf(const TreeAnalysis& analysis, const std::vector<UnitIncludes>& units,
                              std::size_t threads) {
    const IncludeGraph& graph = analysis.fileGraph;
    // Marking nodes first means a header shared by many units is read from disk once.
    std::vector<bool> opened(graph.size(), false);
    for (const UnitIncludes& unit : units) {
        opened[unit.source] = true;
        for (const NodeId node : unit.opened)
            opened[node] = true;
    }
    Nodes measured;
    for (NodeId node = 0; node < graph.size(); ++node) {
        if (opened[node] && isFile(graph, node))
            measured.push_back(node);
    }
    // Sized before the parallel loop and indexed by node, so each worker writes only its own
    // element and needs no lock.
    std::vector<FileSize> sizes(graph.size());
    const std::filesystem::path root = textPath(analysis.root);
    common::forEachIndexInParallel(measured.size(), threads, [&](std::size_t i) {
        const std::filesystem::path name = textPath(graph.name(measured[i]));
        sizes[measured[i]] = sizeOf(name.is_absolute() ? name : root / name);
    });
    return sizes;
}

// The directives of the file graph, one per file and line: each edge's
// directive, and each directive's first edge, by the name of its target.
struct Directives {
    // Indexed by edge, giving a directive number; firstEdge is indexed by directive number, giving
    // an edge.
    std::vector<std::size_t> ofEdge;
    std::vector<std::size_t> firstEdge;
};

Directives directivesOf(const IncludeGraph& graph) {
    const std::vector<IncludeGraph::Edge>& edges = graph.edges();
    std::vector<std::size_t> sorted(edges.size());
    std::iota(sorted.begin(), sorted.end(), 0);
    std::sort(sorted.begin(), sorted.end(), [&](std::size_t a, std::size_t b) {
        return std::tie(edges[a].from, edges[a].site.line, edges[a].to) <
               std::tie(edges[b].from, edges[b].site.line, edges[b].to);
    });
    Directives directives;
    directives.ofEdge.resize(edges.size());
    for (std::size_t at = 0; at < sorted.size(); ++at) {
        const IncludeGraph::Edge& edge = edges[sorted[at]];
        const bool sameLine =
            at != 0 && edges[sorted[at - 1]].from == edge.from && edges[sorted[at - 1]].site.line == edge.site.line;
        if (!sameLine)
            directives.firstEdge.push_back(sorted[at]);
        directives.ofEdge[sorted[at]] = directives.firstEdge.size() - 1;
    }
    return directives;
}

// What one unit costs: its lines, and each directive it takes with the
// lines of the files only that directive leads to.
struct UnitCost {
    std::size_t lines = 0;
    // Directive number first, then the lines saved in this unit.
    std::vector<std::pair<std::size_t, std::size_t>> savings;
};

// The unit's include graph: its files (the source first) and, between a
// file and what a directive of it names, a node for the directive, so that
// the files a directive's node dominates are those lost without it.
UnitCost costOf(const UnitIncludes& unit, const IncludeGraph& graph, const Directives& directives,
                const std::vector<FileSize>& sizes) {
    // Maps graph nodes to dense numbers within the unit. The source is added first to get 0, the
    // root given to dominatorTree; a repeated node keeps its first number and is weighed once.
    std::unordered_map<NodeId, std::size_t> local;
    local.reserve(unit.opened.size() + 1);
    std::vector<std::size_t> weight;
    const auto addFile = [&](NodeId node) {
        if (local.emplace(node, weight.size()).second)
            weight.push_back(sizes[node].lines);
    };
    addFile(unit.source);
    for (const NodeId node : unit.opened)
        addFile(node);
    UnitCost cost;
    // Taken now because weight is later overwritten with subtree sums.
    cost.lines = std::accumulate(weight.begin(), weight.end(), std::size_t{0});
    Successors successors(weight.size());
    std::unordered_map<std::size_t, std::size_t> directiveNode;
    for (const std::size_t index : unit.edges) {
        const IncludeGraph::Edge& edge = graph.edges()[index];
        const auto from = local.find(edge.from);
        const auto to = local.find(edge.to);
        if (from == local.end() || to == local.end())
            continue;
        const std::size_t directive = directives.ofEdge[index];
        // Directive nodes are numbered after the files. Edges of the same directive share one
        // node, so its saving covers all the targets it names in this unit.
        const auto [at, added] = directiveNode.emplace(directive, successors.size());
        if (added) {
            successors[from->second].push_back(successors.size());
            successors.emplace_back();
            // Keeps weight as long as successors; a directive has no lines of its own.
            weight.push_back(0);
            cost.savings.emplace_back(directive, 0);
        }
        successors[at->second].push_back(to->second);
    }
    // Say the source includes A (20 lines) and B (5 lines), and both include C (100 lines). C can
    // be reached either way, so its dominator is the source: dropping A saves 20 and dropping B
    // saves 5. If only A included C, dropping A would save 120.
    const DominatorTree tree = dominatorTree(successors, 0);
    std::vector<std::size_t>& below = weight;
    // Going backwards relies on a dominator standing before its nodes in the order, so each sum is
    // complete before it is passed up. The root has nothing to pass to.
    for (auto node = tree.order.rbegin(); node != tree.order.rend(); ++node) {
        if (*node != 0)
            below[tree.immediate[*node]] += below[*node];
    }
    for (auto& [directive, saving] : cost.savings) {
        const std::size_t node = directiveNode.at(directive);
        // A directive that cannot be reached from the source saves nothing, yet stays in the list
        // and counts as taken by the unit.
        saving = tree.immediate[node] == kUnreached ? 0 : below[node];
    }
    return cost;
}

// The sums over the units, each added as soon as it is worked out.
class Totals {
public:
    Totals(std::size_t nodes, std::size_t directives)
        : unitsOfFile_(nodes, 0), rebuildLines_(nodes, 0), unitsOfDirective_(directives, 0), saving_(directives, 0) {}

    // Called from several workers at once; the costing itself happens before the lock is taken. A
    // file repeated in unit.opened would be counted again here, so each must be listed once,
    // without the source.
    void add(const UnitIncludes& unit, const UnitCost& cost) {
        const std::lock_guard<std::mutex> lock(mutex_);
        totalLines_ += cost.lines;
        const auto addFile = [&](NodeId node) {
            ++unitsOfFile_[node];
            // A change to any file of a unit means compiling the whole unit again, so all its
            // lines are charged to each file.
            rebuildLines_[node] += cost.lines;
        };
        addFile(unit.source);
        for (const NodeId node : unit.opened)
            addFile(node);
        for (const auto& [directive, saving] : cost.savings) {
            ++unitsOfDirective_[directive];
            saving_[directive] += saving;
        }
    }

    // The getters take no lock and are meant for after the last add.
    std::size_t totalLines() const { return totalLines_; }
    const std::vector<std::size_t>& unitsOfFile() const { return unitsOfFile_; }
    const std::vector<std::size_t>& rebuildLines() const { return rebuildLines_; }
    const std::vector<std::size_t>& unitsOfDirective() const { return unitsOfDirective_; }
    const std::vector<std::size_t>& saving() const { return saving_; }

private:
    std::mutex mutex_;
    std::size_t totalLines_ = 0;
    std::vector<std::size_t> unitsOfFile_;
    std::vector<std::size_t> rebuildLines_;
    std::vector<std::size_t> unitsOfDirective_;
    std::vector<std::size_t> saving_;
};

// A header of 300 lines opened by 40 units counts as 12000 parsed lines. Files with equal counts
// stay in node order.
std::vector<FileCost> filesOf(const IncludeGraph& graph, const std::vector<FileSize>& sizes, const Totals& totals) {
    std::vector<FileCost> files;
    for (NodeId node = 0; node < graph.size(); ++node) {
        const std::size_t units = totals.unitsOfFile()[node];
        if (units != 0 && isFile(graph, node))
            files.push_back({graph.name(node), sizes[node].lines, sizes[node].bytes, units, sizes[node].lines * units});
    }
    std::stable_sort(files.begin(), files.end(),
                     [](const FileCost& a, const FileCost& b) { return a.parsedLines > b.parsedLines; });
    return files;
}

// The directives of a unit's command line (line 0) are no line to delete.
std::vector<DirectiveCost> includesOf(const IncludeGraph& graph, const Directives& directives, const Totals& totals) {
    std::vector<DirectiveCost> includes;
    for (std::size_t directive = 0; directive < directives.firstEdge.size(); ++directive) {
        const IncludeGraph::Edge& edge = graph.edges()[directives.firstEdge[directive]];
        const std::size_t units = totals.unitsOfDirective()[directive];
        if (units != 0 && edge.site.line != 0)
            includes.push_back(
                {edge.site.file, edge.site.line, graph.name(edge.to), units, totals.saving()[directive]});
    }
    // Directives that save nothing are kept and sort last; ties go by file and line to keep the
    // output steady.
    std::sort(includes.begin(), includes.end(), [](const DirectiveCost& a, const DirectiveCost& b) {
        if (a.saving != b.saving)
            return a.saving > b.saving;
        if (a.file != b.file)
            return a.file < b.file;
        return a.line < b.line;
    });
    return includes;
}

// Changed names that are not file nodes of the graph are skipped, while a file no unit opens stays
// with a score of 0.
std::vector<Hotspot> hotspotsOf(const IncludeGraph& graph, const FileChanges& changes, const Totals& totals) {
    std::vector<Hotspot> hotspots;
    for (const auto& [name, count] : changes) {
        const std::optional<NodeId> node = graph.find(name);
        if (!node || graph.kind(*node) != NodeKind::file)
            continue;
        const std::size_t rebuild = totals.rebuildLines()[*node];
        hotspots.push_back({name, count, rebuild, count * rebuild});
    }
    std::stable_sort(hotspots.begin(), hotspots.end(), [](const Hotspot& a, const Hotspot& b) {
        // The swapped operands sort downwards. At equal scores the file changed more often leads:
        // 12 changes of 5000 lines come before 6 of 10000.
        return std::tie(b.score, b.changes) < std::tie(a.score, a.changes);
    });
    return hotspots;
}

}  // namespace

// The units must refer to nodes and edges of this analysis's fileGraph, since their numbers index
// it directly. Without changes, hotspots stays empty.
BuildCost buildCost(const TreeAnalysis& analysis, const std::vector<UnitIncludes>& units, const FileChanges* changes,
                    std::size_t threads) {
    const IncludeGraph& graph = analysis.fileGraph;
    const std::vector<FileSize> sizes = sizesOf(analysis, units, threads);
    const Directives directives = directivesOf(graph);
    Totals totals(graph.size(), directives.firstEdge.size());
    // Units may finish in any order, as the totals are plain sums.
    common::forEachIndexInParallel(units.size(), threads, [&](std::size_t i) {
        totals.add(units[i], costOf(units[i], graph, directives, sizes));
    });
    BuildCost cost;
    cost.translationUnits = units.size();
    cost.totalLines = totals.totalLines();
    cost.files = filesOf(graph, sizes, totals);
    cost.includes = includesOf(graph, directives, totals);
    if (changes != nullptr)
        cost.hotspots = hotspotsOf(graph, *changes, totals);
    return cost;
}

}  // namespace analyze
