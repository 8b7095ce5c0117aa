/*
 * Builds the include graph, answers lookups on it and joins its files into components or
 * directories. A graph starts either from names, which the constructor sorts, joins and completes
 * with external nodes, or from ready ids, which numbered checks. Both ways end in index, which
 * groups the edges by source and derives the neighbour lists. A node's id is its position in the
 * name order, so ascending ids are ascending names, and the binary searches here rely on that.
 * Aggregation renames the nodes, maps the old ids to new ones and goes through numbered.
 */
#include "include_analysis/graph/IncludeGraph.h"

#include <algorithm>
#include <stdexcept>
#include <string_view>
#include <tuple>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "common/Utf8.h"

namespace analyze {

namespace {

bool byName(const GraphNode& left, const GraphNode& right) {
    return left.name < right.name;
}

// The target is compared before the site, so the edges from one source to one target lie side by
// side. The duplicate check in index and the search in edgesBetween both need this.
bool edgeOrder(const IncludeGraph::Edge& left, const IncludeGraph::Edge& right) {
    return std::tie(left.from, left.to, left.site.file, left.site.line, left.site.conditional) <
           std::tie(right.from, right.to, right.site.file, right.site.line, right.site.conditional);
}

// The nodes sorted by name, each name once.
std::vector<GraphNode> joinedByName(std::vector<GraphNode> nodes) {
    // Stable, so among nodes of one name the first one given supplies the kind and the files
    // follow in the order given.
    std::stable_sort(nodes.begin(), nodes.end(), byName);
    std::vector<GraphNode> joined;
    joined.reserve(nodes.size());
    for (GraphNode& node : nodes) {
        if (!joined.empty() && joined.back().name == node.name) {
            std::vector<std::string>& files = joined.back().files;
            // Only the files of a repeated node are taken over; its kind is dropped, and a file
            // listed twice stays twice.
            files.insert(files.end(), std::make_move_iterator(node.files.begin()),
                         std::make_move_iterator(node.files.end()));
            continue;
        }
        joined.push_back(std::move(node));
    }
    return joined;
}

using NameIds = std::unordered_map<std::string_view, NodeId>;

// The keys are views of the names inside `nodes`, so the map must not be used after that vector
// changes or goes away.
NameIds idsOf(const std::vector<GraphNode>& nodes) {
    NameIds ids;
    ids.reserve(nodes.size());
    for (NodeId id = 0; id < nodes.size(); ++id)
        ids.emplace(nodes[id].name, id);
    return ids;
}

// `nodes` and, in byte order among them, an external node for every name of
// `includes` that is not one of them.
std::vector<GraphNode> withExternals(std::vector<GraphNode> nodes, const std::vector<Include>& includes) {
    // These views look into `includes`, which stays unchanged here, so they remain valid while
    // `nodes` grows.
    std::vector<std::string_view> externals;
    {
        // The block ends the life of this map before nodes are appended, since a reallocation
        // could leave its keys dangling.
        const NameIds known = idsOf(nodes);
        std::unordered_set<std::string_view> seen;
        for (const Include& include : includes) {
            for (const std::string* name : {&include.from, &include.to}) {
                if (known.count(*name) == 0 && seen.insert(*name).second)
                    externals.push_back(*name);
            }
        }
    }
    if (externals.empty())
        return nodes;
    std::sort(externals.begin(), externals.end());
    // A count instead of an iterator, because appending may invalidate iterators.
    const auto known = static_cast<std::ptrdiff_t>(nodes.size());
    for (const std::string_view name : externals)
        nodes.push_back(GraphNode{std::string(name), NodeKind::external, {}});
    // Both halves are already sorted, the first by joinedByName and the second just above, so one
    // merge restores the name order.
    std::inplace_merge(nodes.begin(), nodes.begin() + known, nodes.end(), byName);
    return nodes;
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

// The initializer only reads `includes`; the body may then move from them. External nodes have to
// exist before addEdges looks up the ids of both ends.
IncludeGraph::IncludeGraph(std::vector<GraphNode> nodes, std::vector<Include> includes)
    : nodes_(withExternals(joinedByName(std::move(nodes)), includes)) {
    addEdges(std::move(includes));
    index();
}

IncludeGraph IncludeGraph::numbered(std::vector<GraphNode> nodes, std::vector<Edge> edges) {
    // Strictly ascending, so a repeated name is refused as well as a misplaced one. No nodes, or a
    // single one, pass without a comparison.
    for (std::size_t at = 1; at < nodes.size(); ++at) {
        if (!(nodes[at - 1].name < nodes[at].name))
            throw std::invalid_argument("graph nodes out of order at \"" + utf8::valid(nodes[at].name) + "\"");
    }
    // Has to come before index, which uses both ends as subscripts without checking them.
    for (const Edge& edge : edges) {
        if (edge.from >= nodes.size() || edge.to >= nodes.size())
            throw std::invalid_argument("graph edge to node " + std::to_string(std::max(edge.from, edge.to)) + " of " +
                                        std::to_string(nodes.size()));
    }
    IncludeGraph graph;
    graph.nodes_ = std::move(nodes);
    graph.edges_ = std::move(edges);
    graph.index();
    return graph;
}

void IncludeGraph::addEdges(std::vector<Include> includes) {
    const NameIds ids = idsOf(nodes_);
    edges_.reserve(includes.size());
    for (Include& include : includes)
        edges_.push_back(Edge{ids.at(include.from), ids.at(include.to), std::move(include.site)});
}

// A counting sort by source. If nodes 0, 1 and 2 have 2, 0 and 1 edges, the counts 0, 2, 0, 1 add
// up to the starts 0, 2, 2, 3, and node 1 gets the empty range from 2 to 2. The extra last entry
// lets every node read its end from the entry after its own.
void IncludeGraph::index() {
    // Into place by source in one pass, then each node's few edges sorted.
    firstEdge_.assign(nodes_.size() + 1, 0);
    for (const Edge& edge : edges_)
        ++firstEdge_[edge.from + 1];
    for (NodeId id = 0; id < nodes_.size(); ++id)
        firstEdge_[id + 1] += firstEdge_[id];
    std::vector<Edge> sorted(edges_.size());
    // Write positions that advance as edges are placed; a copy, because firstEdge_ must keep the
    // starts.
    std::vector<std::size_t> next(firstEdge_.begin(), firstEdge_.end() - 1);
    for (Edge& edge : edges_)
        sorted[next[edge.from]++] = std::move(edge);
    edges_ = std::move(sorted);

    dependencies_.assign(nodes_.size(), {});
    dependents_.assign(nodes_.size(), {});
    for (NodeId id = 0; id < nodes_.size(); ++id) {
        const auto begin = edges_.begin() + static_cast<std::ptrdiff_t>(firstEdge_[id]);
        const auto end = edges_.begin() + static_cast<std::ptrdiff_t>(firstEdge_[id + 1]);
        std::sort(begin, end, edgeOrder);
        Nodes& targets = dependencies_[id];
        // Several directives may lead to one target. All of them stay in edges_, but the target is
        // listed once, and comparing with the last entry is enough because the targets are sorted.
        // The component search in GraphAlgorithms.cpp does a binary search on this list.
        for (auto edge = begin; edge != end; ++edge) {
            if (targets.empty() || targets.back() != edge->to)
                targets.push_back(edge->to);
        }
    }
    // Each source lists a target once, so these counts are the exact sizes of the dependents_
    // lists.
    std::vector<std::size_t> sources(nodes_.size(), 0);
    for (const Nodes& targets : dependencies_) {
        for (const NodeId target : targets)
            ++sources[target];
    }
    for (NodeId id = 0; id < nodes_.size(); ++id)
        dependents_[id].reserve(sources[id]);
    // Sources come in ascending order because the targets are visited by source.
    for (NodeId id = 0; id < nodes_.size(); ++id) {
        for (const NodeId target : dependencies_[id])
            dependents_[target].push_back(id);
    }
}

std::optional<NodeId> IncludeGraph::find(const std::string& name) const {
    const auto found =
        std::lower_bound(nodes_.begin(), nodes_.end(), name,
                         [](const GraphNode& node, const std::string& wanted) { return node.name < wanted; });
    // The search stops at the first name not less than the wanted one, which may be a greater name
    // or the end.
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

// The pointers lead into this graph's own edges and hold only as long as those stay in place.
// `node` must be a valid id.
std::vector<const IncludeGraph::Edge*> IncludeGraph::edgesFrom(NodeId node) const {
    std::vector<const Edge*> found;
    for (std::size_t at = firstEdge_[node]; at < firstEdge_[node + 1]; ++at)
        found.push_back(&edges_[at]);
    return found;
}

// Gives one edge per directive, ordered by site, and nothing when `from` does not include `to`.
// The pointers live as long as those of edgesFrom.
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

// Two outcomes are enough, since aggregate returns before it gets here when the granularity is
// file.
NodeKind aggregateKind(Granularity granularity) {
    return granularity == Granularity::component ? NodeKind::component : NodeKind::directory;
}

// What the node `member` of the file graph joins: its name at `granularity`
// (external nodes keep theirs), its kind, and the files it brings.
GraphNode joinedPart(const GraphNode& member, Granularity granularity) {
    if (member.kind == NodeKind::external)
        return member;
    // The first file decides the group, so a node whose name differs from its path is joined by
    // its path.
    const std::string& path = member.files.empty() ? member.name : member.files.front();
    GraphNode part{aggregateName(path, granularity), aggregateKind(granularity), member.files};
    // A node without files brings its own name, so that the joined node still lists it.
    if (part.files.empty())
        part.files.push_back(member.name);
    return part;
}

}  // namespace

std::size_t countOfKind(const IncludeGraph& graph, NodeKind kind) {
    std::size_t count = 0;
    for (const GraphNode& node : graph.nodes())
        count += node.kind == kind ? 1U : 0U;
    return count;
}

namespace {

std::string joinedName(const std::string& name, Granularity granularity) {
    const std::size_t slash = name.rfind('/');
    const std::size_t segment = slash == std::string::npos ? 0 : slash + 1;
    switch (granularity) {
    case Granularity::file: return name;
    case Granularity::component: {
        // A leading dot starts a name (".clang-format"), not an ending.
        const std::size_t dot = name.rfind('.');
        // A dot before the last segment belongs to a folder, so "a.b/c" stays whole. Only the last
        // ending goes: "src/x.test.h" becomes "src/x.test".
        return dot == std::string::npos || dot <= segment ? name : name.substr(0, dot);
    }
    case Granularity::directory: return slash == std::string::npos ? "." : name.substr(0, slash);
    }
    return name;
}

}  // namespace

std::string aggregateName(const std::string& name, Granularity granularity) {
    std::string joined = joinedName(name, granularity);
    // The directory of "<gen>/x.h" becomes "./<gen>". External nodes keep their names in
    // joinedPart, so one called "<gen>" is not joined with that directory.
    if (joined.size() > 1 && joined.front() == '<' && joined.back() == '>')
        joined.insert(0, "./");
    return joined;
}

IncludeGraph aggregate(const IncludeGraph& fileGraph, Granularity granularity) {
    if (granularity == Granularity::file)
        return fileGraph;
    std::vector<GraphNode> parts;
    parts.reserve(fileGraph.size());
    for (const GraphNode& member : fileGraph.nodes())
        parts.push_back(joinedPart(member, granularity));
    // Ids are sorted instead of the parts themselves, so that joinedAs can still be filled by the
    // old id. The stable sort keeps the members of a group in file graph order.
    Nodes byName(parts.size());
    for (NodeId id = 0; id < byName.size(); ++id)
        byName[id] = id;
    std::stable_sort(byName.begin(), byName.end(),
                     [&](NodeId left, NodeId right) { return parts[left].name < parts[right].name; });

    // A name that is a tree node and an external one is the tree node.
    std::vector<GraphNode> nodes;
    std::vector<NodeId> joinedAs(parts.size());
    for (const NodeId id : byName) {
        GraphNode& part = parts[id];
        if (nodes.empty() || nodes.back().name != part.name) {
            nodes.push_back(std::move(part));
        } else {
            GraphNode& joined = nodes.back();
            // Works in either order: a tree part replaces an external kind, and an external part
            // that comes later leaves the tree kind alone.
            if (joined.kind == NodeKind::external)
                joined.kind = part.kind;
            joined.files.insert(joined.files.end(), part.files.begin(), part.files.end());
        }
        joinedAs[id] = nodes.size() - 1;
    }

    std::vector<IncludeGraph::Edge> edges;
    edges.reserve(fileGraph.edges().size());
    for (const IncludeGraph::Edge& edge : fileGraph.edges()) {
        const NodeId from = joinedAs[edge.from];
        const NodeId to = joinedAs[edge.to];
        // An include between two members of one group disappears, but a file that includes itself
        // keeps its self edge. In component "a", the include from a.cpp to a.h is dropped, while
        // one from a.h to a.h becomes an edge from "a" to "a".
        if (from == to && edge.from != edge.to)
            continue;
        edges.push_back(IncludeGraph::Edge{from, to, edge.site});
    }
    // Equal names were joined above, so the order check passes; the edges are grouped again
    // because their sources have new ids.
    return IncludeGraph::numbered(std::move(nodes), std::move(edges));
}

}  // namespace analyze
