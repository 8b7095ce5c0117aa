#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace analyze {

using NodeId = std::size_t;
using Nodes = std::vector<NodeId>;

enum class NodeKind { package, header, file, component, directory, external };

// "package", "header", "file", "component", "directory" or "external".
const char* kindName(NodeKind kind);

// Where an include comes from: the directive's file (relative to the root,
// with '/') and its 1-based line. The one-directory mode knows no lines: file
// empty, line 0.
struct IncludeSite {
    std::string file;
    std::size_t line = 0;
    bool conditional = false;
    // How many translation units of a build took it; 0 when not known.
    std::size_t translationUnits = 0;
};

struct GraphNode {
    std::string name;
    NodeKind kind = NodeKind::file;
    std::vector<std::string> files;
};

// One include directive, its ends by name.
struct Include {
    std::string from;
    std::string to;
    IncludeSite site;
};

// The include graph of an analysis: nodes and one edge per directive. Nodes
// are numbered in the byte order of their names, so sorting nodes sorts names.
class IncludeGraph {
public:
    struct Edge {
        NodeId from;
        NodeId to;
        IncludeSite site;
    };

    IncludeGraph() = default;
    // Names in `includes` that are not among `nodes` become external nodes.
    // A name given twice is one node: the kind of its first entry, the files
    // of all.
    IncludeGraph(std::vector<GraphNode> nodes, std::vector<Include> includes);
    // The graph of `nodes`, sorted by name with no name twice, and edges
    // between them by number, in any order: what a graph made from another
    // one is built from without looking names up. Throws std::invalid_argument
    // when the nodes are not sorted or an edge names no node.
    static IncludeGraph numbered(std::vector<GraphNode> nodes, std::vector<Edge> edges);

    std::size_t size() const { return nodes_.size(); }
    const std::string& name(NodeId node) const { return nodes_[node].name; }
    NodeKind kind(NodeId node) const { return nodes_[node].kind; }
    const std::vector<std::string>& files(NodeId node) const { return nodes_[node].files; }
    const GraphNode& node(NodeId node) const { return nodes_[node]; }
    const std::vector<GraphNode>& nodes() const { return nodes_; }
    std::optional<NodeId> find(const std::string& name) const;
    std::vector<std::string> namesOf(const Nodes& nodes) const;

    // The distinct direct targets of `node`, in byte order.
    const Nodes& dependencies(NodeId node) const { return dependencies_[node]; }
    // The distinct direct sources of `node`, in byte order.
    const Nodes& dependents(NodeId node) const { return dependents_[node]; }

    // One per directive, sorted by (from, to, site.file, site.line).
    const std::vector<Edge>& edges() const { return edges_; }
    // The directives from `from` to `to`, in the order of edges(); a chain
    // step names the first outside any conditional, else the first.
    std::vector<const Edge*> edgesBetween(NodeId from, NodeId to) const;
    // Every directive of `node`, in the order of edges().
    std::vector<const Edge*> edgesFrom(NodeId node) const;

private:
    void addEdges(std::vector<Include> includes);
    // Sorts the edges and lists the neighbours of every node.
    void index();

    std::vector<GraphNode> nodes_;
    std::vector<Edge> edges_;
    // edges_[firstEdge_[n], firstEdge_[n + 1]) leave node n.
    std::vector<std::size_t> firstEdge_;
    std::vector<Nodes> dependencies_;
    std::vector<Nodes> dependents_;
};

// How many nodes of `graph` are of kind `kind`.
std::size_t countOfKind(const IncludeGraph& graph, NodeKind kind);

enum class Granularity { file, component, directory };

// The name of the node that holds file `name` at `granularity`: the file
// itself; its component, the files of one stem in one folder ("lib/token.h"
// and "lib/token.cpp" are "lib/token"); or its folder ("lib", "." at the top).
// A name with the form of an external one ("<stdio.h>") gets "./" in front,
// so that a file of the tree and an external name are never one node.
std::string aggregateName(const std::string& name, Granularity granularity);

// The graph of `fileGraph`'s nodes joined by aggregateName of their first
// file (a file node's path); external nodes stay as they are. Every
// directive stays an edge with its site, except those that become self edges
// only by the joining (a file that includes itself stays a cycle of one). A
// joined node's files are its members' files, or their names where they list
// none.
IncludeGraph aggregate(const IncludeGraph& fileGraph, Granularity granularity);

}  // namespace analyze
