/*
 * Turns a list of named nodes and a list of includes between names into a graph whose node ids are
 * positions in the name-sorted node list. The constructor settles the nodes first, adding an
 * external node for each name that only an include mentions, and then the edges, sorted so that
 * those of one source lie together. From the sorted edges it derives an offset per source and the
 * neighbour lists in both directions, which the lookups read. The last part folds a graph of files
 * into one of components or directories: it renames the nodes and hands them to the same
 * constructor, which merges equal names.
 */
#include "tools/analyze/IncludeGraph.h"

#include <algorithm>
#include <tuple>
#include <unordered_map>
#include <utility>

namespace analyze {

namespace {

bool byName(const GraphNode& left, const GraphNode& right) {
    return left.name < right.name;
}

// Source and target come first because firstEdge_ needs the edges of one source side by side and
// edgesBetween needs them ordered by target within it. The site fields order repeated includes of
// one pair, whatever order they were given in.
bool edgeOrder(const IncludeGraph::Edge& left, const IncludeGraph::Edge& right) {
    return std::tie(left.from, left.to, left.site.file, left.site.line, left.site.conditional) <
           std::tie(right.from, right.to, right.site.file, right.site.line, right.site.conditional);
}

// The nodes sorted by name, each name once.
std::vector<GraphNode> joinedByName(std::vector<GraphNode> nodes) {
    // Stable, so that among nodes of one name the first one given stays first: its kind is the one
    // that survives, and the files are appended in the order given.
    std::stable_sort(nodes.begin(), nodes.end(), byName);
    std::vector<GraphNode> joined;
    joined.reserve(nodes.size());
    for (GraphNode& node : nodes) {
        if (!joined.empty() && joined.back().name == node.name) {
            // Only the files of a later duplicate are kept, its kind is dropped. Nodes a with {x}
            // and a with {y} become a with {x, y}; a file listed twice stays twice.
            std::vector<std::string>& files = joined.back().files;
            files.insert(files.end(), std::make_move_iterator(node.files.begin()),
                         std::make_move_iterator(node.files.end()));
            continue;
        }
        joined.push_back(std::move(node));
    }
    return joined;
}

// Gives every include end that has no node an external one. `nodes` must come in sorted by name,
// each name once, and leaves the same way.
void addExternals(std::vector<GraphNode>& nodes, const std::vector<Include>& includes) {
    std::vector<std::string> names;
    names.reserve(2 * includes.size());
    for (const Include& include : includes) {
        names.push_back(include.from);
        names.push_back(include.to);
    }
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
    // The search covers only the nodes there at the start. Those appended in the loop lie behind
    // them, not yet merged; as the names are visited in order they form a second sorted run, which
    // the merge at the end needs.
    const auto known = static_cast<std::ptrdiff_t>(nodes.size());
    for (std::string& name : names) {
        if (!std::binary_search(nodes.begin(), nodes.begin() + known, GraphNode{name, {}, {}}, byName))
            nodes.push_back(GraphNode{std::move(name), NodeKind::external, {}});
    }
    std::inplace_merge(nodes.begin(), nodes.begin() + known, nodes.end(), byName);
}

}  // namespace

const char* kindName(NodeKind kind) {
    switch (kind) {
    case NodeKind::package: return "package";
    case NodeKind::header: return "header";
    case NodeKind::file: return "file";
    case NodeKind::component: return "component";
    case NodeKind::directory: return "directory";
    case NodeKind::external: return "external";
    }
    return "";
}

IncludeGraph::IncludeGraph(std::vector<GraphNode> nodes, std::vector<Include> includes) {
    // The nodes must come first: addNodes still reads the includes, and addEdges then moves their
    // contents away.
    addNodes(std::move(nodes), includes);
    addEdges(std::move(includes));
}

void IncludeGraph::addNodes(std::vector<GraphNode> nodes, const std::vector<Include>& includes) {
    nodes_ = joinedByName(std::move(nodes));
    addExternals(nodes_, includes);
}

void IncludeGraph::addEdges(std::vector<Include> includes) {
    std::unordered_map<std::string, NodeId> ids;
    ids.reserve(nodes_.size());
    // An id is the position in the sorted list. The lookups by at() below find both ends of each
    // include, since addExternals has made a node for any name not yet known.
    for (NodeId id = 0; id < nodes_.size(); ++id)
        ids.emplace(nodes_[id].name, id);
    edges_.reserve(includes.size());
    for (Include& include : includes)
        edges_.push_back(Edge{ids.at(include.from), ids.at(include.to), std::move(include.site)});
    std::sort(edges_.begin(), edges_.end(), edgeOrder);

    // One slot more than nodes, so that the edges of node n are the range from firstEdge_[n] to
    // firstEdge_[n + 1]. The loop counts into the slot after the source and the next one sums up:
    // 2, 0 and 1 edges give 0, 2, 0, 1 and then 0, 2, 2, 3, an empty range for node 1.
    firstEdge_.assign(nodes_.size() + 1, 0);
    dependencies_.resize(nodes_.size());
    dependents_.resize(nodes_.size());
    for (const Edge& edge : edges_) {
        ++firstEdge_[edge.from + 1];
        // Comparing with the last target is enough to keep each one once, because the edges of a
        // source are sorted by target.
        Nodes& targets = dependencies_[edge.from];
        if (targets.empty() || targets.back() != edge.to)
            targets.push_back(edge.to);
    }
    for (NodeId id = 0; id < nodes_.size(); ++id) {
        firstEdge_[id + 1] += firstEdge_[id];
        // Sources come in ascending order because the targets are visited by source.
        for (const NodeId target : dependencies_[id])
            dependents_[target].push_back(id);
    }
}

std::optional<NodeId> IncludeGraph::find(const std::string& name) const {
    const auto found =
        std::lower_bound(nodes_.begin(), nodes_.end(), name,
                         [](const GraphNode& node, const std::string& wanted) { return node.name < wanted; });
    if (found == nodes_.end() || found->name != name)
        return std::nullopt;
    return static_cast<NodeId>(found - nodes_.begin());
}

std::vector<std::string> IncludeGraph::namesOf(const Nodes& nodes) const {
    std::vector<std::string> names;
    names.reserve(nodes.size());
    for (const NodeId node : nodes)
        names.push_back(name(node));
    return names;
}

// The pointers lead into edges_, so they hold only as long as this graph does.
std::vector<const IncludeGraph::Edge*> IncludeGraph::edgesFrom(NodeId node) const {
    std::vector<const Edge*> found;
    for (std::size_t at = firstEdge_[node]; at < firstEdge_[node + 1]; ++at)
        found.push_back(&edges_[at]);
    return found;
}

// One edge for each directive joining the pair, by file and line; empty when nothing joins them.
// Within the range of `from` the targets ascend, which the binary search relies on.
std::vector<const IncludeGraph::Edge*> IncludeGraph::edgesBetween(NodeId from, NodeId to) const {
    const auto begin = edges_.begin() + static_cast<std::ptrdiff_t>(firstEdge_[from]);
    const auto end = edges_.begin() + static_cast<std::ptrdiff_t>(firstEdge_[from + 1]);
    const auto first =
        std::lower_bound(begin, end, to, [](const Edge& edge, NodeId target) { return edge.to < target; });
    std::vector<const Edge*> found;
    for (auto at = first; at != end && at->to == to; ++at)
        found.push_back(&*at);
    return found;
}

namespace {

NodeKind aggregateKind(Granularity granularity) {
    return granularity == Granularity::component ? NodeKind::component : NodeKind::directory;
}

// Entry i belongs to file node i, so aggregate can look up new names by the old ids. Names may
// repeat here; the constructor joins them later.
std::vector<GraphNode> aggregateNodes(const IncludeGraph& fileGraph, Granularity granularity) {
    std::vector<GraphNode> nodes;
    nodes.reserve(fileGraph.size());
    for (NodeId id = 0; id < fileGraph.size(); ++id) {
        const GraphNode& member = fileGraph.node(id);
        if (member.kind == NodeKind::external) {
            nodes.push_back(member);
            continue;
        }
        GraphNode node{aggregateName(member.name, granularity), aggregateKind(granularity), member.files};
        // A node without a file list stands for the file of its own name, which would be lost once
        // the name is cut.
        if (node.files.empty())
            node.files.push_back(member.name);
        nodes.push_back(std::move(node));
    }
    return nodes;
}

}  // namespace

// For "src/a.test.cpp" the component is "src/a.test" and the directory "src". In "lib.d/readme"
// the last dot lies before the last segment, so the component is the whole name; a name without a
// slash has the directory ".".
std::string aggregateName(const std::string& name, Granularity granularity) {
    const std::size_t slash = name.rfind('/');
    const std::size_t segment = slash == std::string::npos ? 0 : slash + 1;
    switch (granularity) {
    case Granularity::file: return name;
    case Granularity::component: {
        // A leading dot starts a name (".clang-format"), not an ending.
        const std::size_t dot = name.rfind('.');
        return dot == std::string::npos || dot <= segment ? name : name.substr(0, dot);
    }
    case Granularity::directory: return slash == std::string::npos ? "." : name.substr(0, slash);
    }
    return name;
}

IncludeGraph aggregate(const IncludeGraph& fileGraph, Granularity granularity) {
    if (granularity == Granularity::file)
        return fileGraph;
    std::vector<GraphNode> nodes = aggregateNodes(fileGraph, granularity);
    std::vector<Include> includes;
    includes.reserve(fileGraph.edges().size());
    for (const IncludeGraph::Edge& edge : fileGraph.edges()) {
        const std::string& from = nodes[edge.from].name;
        const std::string& to = nodes[edge.to].name;
        // An include between two files that now share a node, like a.cpp including a.h, would
        // become a loop and is dropped. A file that includes itself keeps its loop.
        if (from == to && edge.from != edge.to)
            continue;
        includes.push_back(Include{from, to, edge.site});
    }
    return IncludeGraph(std::move(nodes), std::move(includes));
}

}  // namespace analyze
