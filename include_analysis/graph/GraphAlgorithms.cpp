#include "include_analysis/graph/GraphAlgorithms.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <deque>
#include <limits>
#include <utility>

#include "common/Bits.h"

namespace analyze {

namespace {

constexpr std::size_t kUnseen = std::numeric_limits<std::size_t>::max();

// A graph without cycles whose edges all lead to lower indices: its node
// indices are a topological order, sinks first.
using Dag = std::vector<std::vector<std::size_t>>;

// The graph with every strongly connected component as one node, numbered so
// that a component's successors come before it.
struct Condensation {
    std::vector<std::size_t> componentOf;
    std::vector<Nodes> members;  // each in byte order
    std::vector<bool> cyclic;    // more than one member, or a self edge
    Dag successors;              // distinct, ascending
};

// Tarjan's algorithm with a stack of its own instead of recursion, so that a
// long chain of includes cannot exhaust the call stack. It completes a
// component only after every component it reaches, which gives the numbering.
class ComponentSearch {
public:
    explicit ComponentSearch(const IncludeGraph& graph)
        : graph_(graph), order_(graph.size(), kUnseen), lowest_(graph.size()), onStack_(graph.size(), false) {
        result_.componentOf.assign(graph.size(), kUnseen);
    }

    Condensation condensation() {
        for (NodeId node = 0; node < graph_.size(); ++node) {
            if (order_[node] == kUnseen)
                searchFrom(node);
        }
        linkComponents();
        return std::move(result_);
    }

private:
    struct Frame {
        NodeId node;
        std::size_t nextEdge;
    };

    void searchFrom(NodeId start) {
        std::vector<Frame> frames;
        enter(start, frames);
        while (!frames.empty()) {
            Frame& frame = frames.back();
            const Nodes& dependencies = graph_.dependencies(frame.node);
            if (frame.nextEdge < dependencies.size()) {
                const NodeId next = dependencies[frame.nextEdge++];
                if (order_[next] == kUnseen)
                    enter(next, frames);
                else if (onStack_[next])
                    lowest_[frame.node] = std::min(lowest_[frame.node], order_[next]);
                continue;
            }
            const NodeId node = frame.node;
            frames.pop_back();
            if (!frames.empty())
                lowest_[frames.back().node] = std::min(lowest_[frames.back().node], lowest_[node]);
            if (lowest_[node] == order_[node])
                takeComponent(node);
        }
    }

    void enter(NodeId node, std::vector<Frame>& frames) {
        order_[node] = lowest_[node] = counter_++;
        stack_.push_back(node);
        onStack_[node] = true;
        frames.push_back({node, 0});
    }

    void takeComponent(NodeId root) {
        const std::size_t component = result_.members.size();
        Nodes members;
        NodeId member = kUnseen;
        do {
            member = stack_.back();
            stack_.pop_back();
            onStack_[member] = false;
            result_.componentOf[member] = component;
            members.push_back(member);
        } while (member != root);
        std::sort(members.begin(), members.end());
        const Nodes& targets = graph_.dependencies(root);
        result_.cyclic.push_back(members.size() > 1 || std::binary_search(targets.begin(), targets.end(), root));
        result_.members.push_back(std::move(members));
    }

    void linkComponents() {
        result_.successors.resize(result_.members.size());
        for (std::size_t component = 0; component < result_.members.size(); ++component) {
            std::vector<std::size_t>& successors = result_.successors[component];
            for (const NodeId member : result_.members[component]) {
                for (const NodeId target : graph_.dependencies(member)) {
                    if (result_.componentOf[target] != component)
                        successors.push_back(result_.componentOf[target]);
                }
            }
            std::sort(successors.begin(), successors.end());
            successors.erase(std::unique(successors.begin(), successors.end()), successors.end());
        }
    }

    const IncludeGraph& graph_;
    std::vector<std::size_t> order_;
    std::vector<std::size_t> lowest_;
    std::vector<bool> onStack_;
    Nodes stack_;
    std::size_t counter_ = 0;
    Condensation result_;
};

Condensation condense(const IncludeGraph& graph) {
    return ComponentSearch(graph).condensation();
}

// The same graph with every edge turned round, numbered backwards so that the
// edges again lead to lower indices.
Dag reversed(const Dag& dag) {
    const std::size_t last = dag.size() - 1;
    Dag turned(dag.size());
    for (std::size_t from = dag.size(); from-- > 0;) {
        for (const std::size_t to : dag[from])
            turned[last - to].push_back(last - from);
    }
    return turned;
}

using Word = std::uint64_t;
constexpr std::size_t kWordBits = 64;
// The most words of bit rows held at once: 64 MB.
constexpr std::size_t kWordBudget = std::size_t{8} << 20U;

// Which DAG nodes each DAG node reaches, as rows of bits, a block of columns
// at a time so that the memory stays bounded: DAG node c owns the columns
// [columnStart[c], columnStart[c + 1]), and a row holds the columns of every
// DAG node reached over one or more edges. Costs O((nodes + edges) * columns /
// 64) word operations in all.
class ReachRows {
public:
    ReachRows(const Dag& dag, std::vector<std::size_t> columnStart) : dag_(dag), columnStart_(std::move(columnStart)) {
        const std::size_t columns = columnStart_.back();
        const std::size_t fitting = std::max<std::size_t>(1, kWordBudget / std::max<std::size_t>(1, dag.size()));
        words_ = std::max<std::size_t>(1, std::min((columns + kWordBits - 1) / kWordBits, fitting));
    }

    // For each block of columns and each DAG node whose row in it can hold
    // anything, calls throughSuccessors(firstColumn, node, row) when the row
    // holds what the node's successors reach, and reached(firstColumn, node,
    // row) when it holds the successors too. A node reaches only nodes before
    // it, so the rows of the nodes that own no column past the block's first
    // stay empty and are skipped, which halves the work.
    template <typename ThroughSuccessors, typename Reached>
    void forEachBlock(ThroughSuccessors throughSuccessors, Reached reached) {
        rows_.assign(dag_.size() * words_, 0);
        std::size_t cleared = 0;
        for (std::size_t first = 0; first < columnStart_.back(); first += words_ * kWordBits) {
            std::size_t node = cleared;
            while (node < dag_.size() && columnStart_[node] <= first)
                ++node;
            std::fill(rows_.begin() + static_cast<std::ptrdiff_t>(cleared * words_), rows_.end(), 0);
            cleared = node;
            for (; node < dag_.size(); ++node) {
                Word* target = rows_.data() + node * words_;
                for (const std::size_t next : dag_[node])
                    orInto(target, row(next));
                throughSuccessors(first, node, static_cast<const Word*>(target));
                for (const std::size_t next : dag_[node])
                    setColumns(target, first, columnStart_[next], columnStart_[next + 1]);
                reached(first, node, static_cast<const Word*>(target));
            }
        }
    }

    std::size_t words() const { return words_; }
    const Word* row(std::size_t node) const { return rows_.data() + node * words_; }

    bool has(const Word* row, std::size_t firstColumn, std::size_t column) const {
        if (column < firstColumn || column >= firstColumn + words_ * kWordBits)
            return false;
        const std::size_t bit = column - firstColumn;
        return ((row[bit / kWordBits] >> (bit % kWordBits)) & 1U) != 0;
    }

    static std::size_t count(const Word* row, std::size_t words) {
        std::size_t bits = 0;
        for (std::size_t at = 0; at < words; ++at)
            bits += common::bitCount(row[at]);
        return bits;
    }

private:
    void orInto(Word* target, const Word* source) const {
        for (std::size_t at = 0; at < words_; ++at)
            target[at] |= source[at];
    }

    void setColumns(Word* target, std::size_t firstColumn, std::size_t from, std::size_t to) const {
        const std::size_t low = std::max(from, firstColumn) - firstColumn;
        const std::size_t high = std::min(to, firstColumn + words_ * kWordBits) - std::min(to, firstColumn);
        for (std::size_t bit = low; bit < high;) {
            const std::size_t inWord = bit % kWordBits;
            const std::size_t width = std::min(kWordBits - inWord, high - bit);
            const Word ones = width == kWordBits ? ~Word{0} : (Word{1} << width) - 1;
            target[bit / kWordBits] |= ones << inWord;
            bit += width;
        }
    }

    const Dag& dag_;
    std::vector<std::size_t> columnStart_;
    std::size_t words_ = 1;
    std::vector<Word> rows_;
};

// How many nodes each DAG node stands for, laid out as columns: a node that
// nothing reaches needs no column; one of a few counted members owns a column
// per member; one of more (a large cycle) owns a single column that counts as
// all of them, so that a row holds at most one word per 64 nodes counted and
// a large cycle costs one bit, not a bit per member.
struct CountedColumns {
    // DAG node c owns the columns [start[c], start[c + 1]).
    std::vector<std::size_t> start;
    // The DAG nodes of one column for many members, ascending, and how many
    // members each stands for beyond its one column.
    std::vector<std::size_t> heavy;
    std::vector<std::size_t> extra;
};

CountedColumns countedColumns(const Dag& dag, const std::vector<std::size_t>& counted) {
    std::vector<bool> reached(dag.size(), false);
    for (const std::vector<std::size_t>& successors : dag) {
        for (const std::size_t next : successors)
            reached[next] = true;
    }
    CountedColumns columns;
    columns.start.reserve(dag.size() + 1);
    columns.start.push_back(0);
    for (std::size_t node = 0; node < dag.size(); ++node) {
        std::size_t width = reached[node] ? counted[node] : 0;
        if (width > kWordBits) {
            columns.heavy.push_back(node);
            columns.extra.push_back(width - 1);
            width = 1;
        }
        columns.start.push_back(columns.start.back() + width);
    }
    return columns;
}

// For every DAG node, how many counted members it reaches.
std::vector<std::size_t> reachedCounts(const Dag& dag, const std::vector<std::size_t>& counted) {
    const CountedColumns columns = countedColumns(dag, counted);
    std::vector<std::size_t> heavyColumn;
    heavyColumn.reserve(columns.heavy.size());
    for (const std::size_t node : columns.heavy)
        heavyColumn.push_back(columns.start[node]);
    std::vector<std::size_t> reached(dag.size(), 0);
    ReachRows rows(dag, columns.start);
    const std::size_t blockWidth = rows.words() * kWordBits;
    rows.forEachBlock(
        [](std::size_t, std::size_t, const Word*) {},
        [&](std::size_t firstColumn, std::size_t node, const Word* row) {
            reached[node] += ReachRows::count(row, rows.words());
            // Only the large cycles of this block's columns, and only those
            // before the node, which reaches nothing after it.
            const auto first = std::lower_bound(heavyColumn.begin(), heavyColumn.end(), firstColumn);
            for (auto at = static_cast<std::size_t>(first - heavyColumn.begin());
                 at < heavyColumn.size() && heavyColumn[at] < firstColumn + blockWidth && columns.heavy[at] < node;
                 ++at) {
                if (rows.has(row, firstColumn, heavyColumn[at]))
                    reached[node] += columns.extra[at];
            }
        });
    return reached;
}

template <typename Counts>
std::size_t countMembers(const Nodes& members, Counts counts) {
    return static_cast<std::size_t>(std::count_if(members.begin(), members.end(), counts));
}

// For every node, how many accepted nodes it reaches over one or more edges
// (`forward`) or is reached from.
template <typename Counts>
std::vector<std::size_t> reachedNodes(const Condensation& condensation, bool forward, Counts counts) {
    const std::size_t components = condensation.members.size();
    std::vector<std::size_t> counted(components);
    for (std::size_t component = 0; component < components; ++component)
        counted[component] = countMembers(condensation.members[component], counts);
    std::vector<std::size_t> perComponent;
    if (forward) {
        perComponent = reachedCounts(condensation.successors, counted);
    } else {
        std::reverse(counted.begin(), counted.end());
        perComponent = reachedCounts(reversed(condensation.successors), counted);
        std::reverse(perComponent.begin(), perComponent.end());
    }
    std::vector<std::size_t> reached(condensation.componentOf.size());
    for (std::size_t component = 0; component < components; ++component) {
        const Nodes& members = condensation.members[component];
        const std::size_t own = condensation.cyclic[component] ? countMembers(members, counts) : 0;
        for (const NodeId member : members)
            reached[member] = perComponent[component] + own;
    }
    return reached;
}

Nodes chainEndingAt(NodeId from, NodeId to, const std::vector<NodeId>& reachedFrom) {
    Nodes chain{to};
    for (NodeId node = reachedFrom[to]; node != from; node = reachedFrom[node])
        chain.push_back(node);
    chain.push_back(from);
    std::reverse(chain.begin(), chain.end());
    return chain;
}

// Breadth first from the neighbours of `starts` (which count as reached only
// when a walk comes back to them), over `neighbours`; the nodes reached, in
// byte order.
template <typename Neighbours>
Nodes reachedOver(std::size_t size, const Nodes& starts, Neighbours neighbours) {
    std::vector<bool> seen(size, false);
    Nodes reached;
    std::deque<NodeId> queue(starts.begin(), starts.end());
    while (!queue.empty()) {
        const NodeId node = queue.front();
        queue.pop_front();
        for (const NodeId next : neighbours(node)) {
            if (seen[next])
                continue;
            seen[next] = true;
            reached.push_back(next);
            queue.push_back(next);
        }
    }
    std::sort(reached.begin(), reached.end());
    return reached;
}

// The CCD of a balanced binary tree of `nodes` nodes.
double balancedTreeCcd(std::size_t nodes) {
    const double count = static_cast<double>(nodes);
    return (count + 1) * std::log2(count + 1) - count;
}

}  // namespace

std::vector<Nodes> stronglyConnectedComponents(const IncludeGraph& graph) {
    Condensation condensation = condense(graph);
    std::vector<Nodes> cycles;
    for (std::size_t component = 0; component < condensation.members.size(); ++component) {
        if (condensation.cyclic[component])
            cycles.push_back(std::move(condensation.members[component]));
    }
    std::sort(cycles.begin(), cycles.end());
    return cycles;
}

// Breadth first from the dependencies of `from`; `from` itself counts as
// reached only when a chain comes back to it.
Nodes shortestChain(const IncludeGraph& graph, NodeId from, NodeId to) {
    std::vector<NodeId> reachedFrom(graph.size(), kUnseen);
    std::deque<NodeId> queue{from};
    while (!queue.empty()) {
        const NodeId node = queue.front();
        queue.pop_front();
        for (const NodeId next : graph.dependencies(node)) {
            if (reachedFrom[next] != kUnseen)
                continue;
            reachedFrom[next] = node;
            if (next == to)
                return chainEndingAt(from, to, reachedFrom);
            queue.push_back(next);
        }
    }
    return {};
}

Nodes reachableFrom(const IncludeGraph& graph, NodeId start) {
    return reachedOver(graph.size(), Nodes{start},
                       [&](NodeId node) -> const Nodes& { return graph.dependencies(node); });
}

Nodes reaching(const IncludeGraph& graph, const Nodes& targets) {
    return reachedOver(graph.size(), targets, [&](NodeId node) -> const Nodes& { return graph.dependents(node); });
}

ReachCounts reachCounts(const IncludeGraph& graph) {
    if (graph.size() == 0)
        return {};
    const Condensation condensation = condense(graph);
    const auto every = [](NodeId) { return true; };
    return {reachedNodes(condensation, true, every), reachedNodes(condensation, false, every)};
}

Levels levelize(const IncludeGraph& graph) {
    Levels levels;
    levels.level.assign(graph.size(), 0);
    levels.inCycle.assign(graph.size(), false);
    if (graph.size() == 0)
        return levels;
    const Condensation condensation = condense(graph);
    const auto inTree = [&](NodeId node) { return graph.kind(node) != NodeKind::external; };
    std::vector<std::size_t> componentLevel(condensation.members.size(), 0);
    for (std::size_t component = 0; component < condensation.members.size(); ++component) {
        const Nodes& members = condensation.members[component];
        if (countMembers(members, inTree) == 0)
            continue;
        std::size_t highest = 0;
        for (const std::size_t next : condensation.successors[component])
            highest = std::max(highest, componentLevel[next]);
        componentLevel[component] = highest + 1;
        for (const NodeId member : members) {
            levels.level[member] = inTree(member) ? highest + 1 : 0;
            levels.inCycle[member] = condensation.cyclic[component];
        }
    }
    const std::vector<std::size_t> needed = reachedNodes(condensation, true, inTree);
    std::size_t treeNodes = 0;
    std::size_t ccd = 0;
    for (NodeId node = 0; node < graph.size(); ++node) {
        if (!inTree(node))
            continue;
        ++treeNodes;
        // A node on a cycle reaches itself and is counted among what it reaches.
        ccd += needed[node] + (levels.inCycle[node] ? 0 : 1);
    }
    if (treeNodes == 0)
        return levels;
    levels.ccd = static_cast<double>(ccd);
    levels.acd = levels.ccd / static_cast<double>(treeNodes);
    levels.nccd = levels.ccd / balancedTreeCcd(treeNodes);
    return levels;
}

IncludeGraph transitiveReduction(const IncludeGraph& graph) {
    if (graph.size() == 0)
        return graph;
    const Condensation condensation = condense(graph);
    const Dag& successors = condensation.successors;
    std::vector<std::size_t> oneColumnEach(successors.size() + 1);
    for (std::size_t component = 0; component < oneColumnEach.size(); ++component)
        oneColumnEach[component] = component;

    // An edge between two components is implied when its target is reached
    // from another successor of its source.
    std::vector<std::vector<bool>> implied(successors.size());
    for (std::size_t component = 0; component < successors.size(); ++component)
        implied[component].assign(successors[component].size(), false);
    ReachRows rows(successors, oneColumnEach);
    rows.forEachBlock(
        [&](std::size_t firstColumn, std::size_t component, const Word* fromSuccessors) {
            for (std::size_t index = 0; index < successors[component].size(); ++index) {
                if (rows.has(fromSuccessors, firstColumn, successors[component][index]))
                    implied[component][index] = true;
            }
        },
        [](std::size_t, std::size_t, const Word*) {});

    // Between two components one pair of nodes is enough: the first.
    std::vector<std::vector<std::pair<NodeId, NodeId>>> kept(successors.size());
    for (std::size_t component = 0; component < successors.size(); ++component)
        kept[component].assign(successors[component].size(), {kUnseen, kUnseen});
    std::vector<IncludeGraph::Edge> edges;
    for (const IncludeGraph::Edge& edge : graph.edges()) {
        const std::size_t from = condensation.componentOf[edge.from];
        const std::size_t to = condensation.componentOf[edge.to];
        if (from != to) {
            const std::vector<std::size_t>& next = successors[from];
            const auto index = static_cast<std::size_t>(std::lower_bound(next.begin(), next.end(), to) - next.begin());
            std::pair<NodeId, NodeId>& pair = kept[from][index];
            if (pair.first == kUnseen)
                pair = {edge.from, edge.to};
            if (implied[from][index] || pair != std::make_pair(edge.from, edge.to))
                continue;
        }
        edges.push_back(edge);
    }
    return IncludeGraph::numbered(graph.nodes(), std::move(edges));
}

}  // namespace analyze
