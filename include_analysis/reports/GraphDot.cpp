/*
 * Draws an include graph as DOT text, either as a flat list of nodes, nested in clusters by
 * folder, or with a cluster around each cycle. DotWriter's constructor finds the cycles and
 * numbers all names, so that write() can then go straight through: cycle clusters, other nodes,
 * edges, and last the edges to missing names. Nodes drawn in a cycle cluster are marked in
 * clustered_, and the later node passes skip them. The overload for a GraphDocument only
 * translates the document into DotOptions.
 */
#include "include_analysis/reports/GraphDot.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <optional>
#include <ostream>
#include <vector>

#include "common/Utf8.h"
#include "include_analysis/graph/GraphAlgorithms.h"

namespace analyze {

namespace {

using Folder = std::vector<std::string_view>;

// The folders a node's name lies in, outermost first; none for external
// nodes, which belong to no folder of the tree.
Folder foldersOf(const IncludeGraph& graph, NodeId node) {
    // The segments are views into the graph's own copy of the name, not copies. endOf relies on
    // this when it turns a segment back into a position.
    Folder folder;
    if (graph.kind(node) == NodeKind::external)
        return folder;
    const std::string_view name = graph.name(node);
    const std::size_t end = name.rfind('/');
    if (end == std::string_view::npos)
        return folder;
    // For "a/b/c.h" the last slash is at 3: the loop takes "a" (begin 0), then "b" (begin 2), and
    // stops at begin 4, leaving out the file name.
    for (std::size_t begin = 0; begin <= end;) {
        const std::size_t slash = name.find('/', begin);
        folder.push_back(name.substr(begin, slash - begin));
        begin = slash + 1;
    }
    return folder;
}

std::string hexEscape(unsigned char byte) {
    char text[8];
    // Two backslashes are printed, which a quoted DOT string shows as one: byte 0x0A becomes
    // \\x0A, five characters and the terminator in a buffer of eight.
    std::snprintf(text, sizeof text, "\\\\x%02X", static_cast<unsigned>(byte));
    return text;
}

const char* shapeOf(NodeKind kind) {
    switch (kind) {
    case NodeKind::external: return ", shape=ellipse, style=dashed";
    case NodeKind::header: return ", shape=note";
    default: return "";
    }
}

const char* const kMissingShape = ", shape=ellipse, color=red, fontcolor=red";

class DotWriter {
public:
    DotWriter(std::ostream& out, const IncludeGraph& graph, const DotOptions& options)
        : out_(out),
          graph_(graph),
          options_(options),
          cycles_(stronglyConnectedComponents(graph)),
          componentOf_(graph.size()),
          idOf_(graph.size()),
          clustered_(graph.size(), false) {
        // Each node starts as a group of its own; members of a cycle then take the group of the
        // cycle's first node. Two different nodes therefore have equal entries only when they lie
        // in the same cycle.
        for (NodeId node = 0; node < graph.size(); ++node)
            componentOf_[node] = node;
        for (const Nodes& cycle : cycles_) {
            for (const NodeId member : cycle)
                componentOf_[member] = componentOf_[cycle.front()];
        }
        numberInNameOrder();
    }

    void write() {
        out_ << "digraph includes {\n  node [shape=box];\n";
        if (options_.cycleClusters)
            writeCycleClusters();
        if (options_.cluster) {
            writeClustered();
        } else {
            for (const auto& [name, node] : order_) {
                if (!node)
                    writeMissingNode(*name);
                else if (!clustered_[*node])
                    writeNode(*node, 0, 1);
            }
        }
        for (NodeId node = 0; node < graph_.size(); ++node) {
            for (const NodeId target : graph_.dependencies(node))
                writeEdge(node, target);
        }
        for (const auto& [from, to] : options_.missing)
            out_ << "  n" << idOf(from) << " -> n" << idOf(to) << " [color=red];\n";
        out_ << "}\n";
    }

private:
    // Nodes sorted by folder (folder by folder, so that a folder's subfolders
    // follow it), each folder opened once and closed when the next node lies
    // outside it.
    void writeClustered() {
        std::vector<Folder> folders(graph_.size());
        Nodes order(graph_.size());
        for (NodeId node = 0; node < graph_.size(); ++node) {
            folders[node] = foldersOf(graph_, node);
            order[node] = node;
        }
        // Folders compare segment by segment and a prefix sorts first, so the nodes directly in
        // "a" come before those in "a/b". Within one folder the stable sort keeps the order of the
        // NodeIds.
        std::stable_sort(order.begin(), order.end(),
                         [&](NodeId left, NodeId right) { return folders[left] < folders[right]; });
        Folder open;
        for (const NodeId node : order) {
            if (clustered_[node])
                continue;
            const Folder& folder = folders[node];
            // Only the differing tail is closed and opened. Going from a/b to a/c/d, one segment
            // is shared, so b is closed, then c and d are opened inside the a that is still open.
            std::size_t shared = 0;
            while (shared < open.size() && shared < folder.size() && open[shared] == folder[shared])
                ++shared;
            for (; open.size() > shared; open.pop_back())
                out_ << indent(open.size()) << "}\n";
            for (; open.size() < folder.size(); open.push_back(folder[open.size()]))
                openCluster(node, folder, open.size());
            // The label starts after the slash that follows the last folder: in "a/b/c.h" the
            // segment "b" ends at 3, so the label is taken from 4 and reads "c.h".
            writeNode(node, folder.empty() ? 0 : endOf(node, folder.back()) + 1, open.size() + 1);
        }
        for (; !open.empty(); open.pop_back())
            out_ << indent(open.size()) << "}\n";
    }

    // The nodes and the missing names merged in byte order, numbered so.
    void numberInNameOrder() {
        for (const auto& [from, to] : options_.missing) {
            // Both ends are checked, since an including name that is no node needs a number too
            // before idOf is asked for it.
            for (const std::string* name : {&from, &to}) {
                if (!graph_.find(*name))
                    missingIds_.emplace(*name, 0);
            }
        }
        // A merge of two sorted sequences, which relies on the NodeIds following the byte order of
        // the names. With nodes "a" and "c" and the missing name "b", the numbers are a 0, b 1, c
        // 2.
        auto next = missingIds_.begin();
        // The extra round at graph_.size() has no node; it places the missing names that sort
        // after the last one.
        for (NodeId node = 0; node <= graph_.size(); ++node) {
            for (; next != missingIds_.end() && (node == graph_.size() || next->first < graph_.name(node)); ++next) {
                next->second = order_.size();
                // The pointer to the key stays valid, as a std::map does not move its entries.
                order_.emplace_back(&next->first, std::nullopt);
            }
            if (node < graph_.size()) {
                idOf_[node] = order_.size();
                order_.emplace_back(&graph_.name(node), node);
            }
        }
    }

    std::size_t idOf(const std::string& name) const {
        const std::optional<NodeId> node = graph_.find(name);
        return node ? idOf_[*node] : missingIds_.at(name);
    }

    void writeCycleClusters() {
        std::size_t number = 0;
        for (const Nodes& group : cycles_) {
            out_ << "  subgraph cluster_" << number++ << " {\n    label=\"cycle\";\n    color=blue;\n";
            for (const NodeId node : group) {
                writeNode(node, 0, 2);
                clustered_[node] = true;
            }
            out_ << "  }\n";
        }
    }

    void writeMissingNode(const std::string& name) {
        out_ << indent(1) << 'n' << missingIds_.at(name) << " [label=\"" << dotEscaped(name) << '"' << kMissingShape
             << "];\n";
    }

    void openCluster(NodeId node, const Folder& folder, std::size_t depth) {
        const std::string_view name = graph_.name(node);
        // The whole path down to this folder is used for both id and label, so folders of the same
        // name under different parents get separate clusters. The segment must come from this
        // node's own folder list; the equal ones in `open` may point into another node's name.
        const std::string_view path = name.substr(0, endOf(node, folder[depth]));
        out_ << indent(depth + 1) << "subgraph \"cluster_" << dotEscaped(path) << "\" {\n"
             << indent(depth + 2) << "label=\"" << dotEscaped(path) << "\";\n";
    }

    void writeNode(NodeId node, std::size_t labelFrom, std::size_t depth) {
        const std::string& name = graph_.name(node);
        out_ << indent(depth) << 'n' << idOf_[node] << " [label=\""
             << dotEscaped(std::string_view(name).substr(labelFrom)) << '"';
        // A shortened label loses the folder part, so the full name is kept as the tooltip.
        if (labelFrom != 0)
            out_ << ", tooltip=\"" << dotEscaped(name) << '"';
        out_ << shapeOf(graph_.kind(node));
        if (!options_.highlight.empty() && name == options_.highlight)
            out_ << ", penwidth=3";
        out_ << "];\n";
    }

    void writeEdge(NodeId from, NodeId to) {
        const auto directives = graph_.edgesBetween(from, to);
        // One directive that is not conditional is enough to make the line solid.
        const bool conditional = std::all_of(directives.begin(), directives.end(),
                                             [](const IncludeGraph::Edge* edge) { return edge->site.conditional; });
        // With cycle clusters the blue frame already shows the cycle, so its edges are not
        // coloured as well.
        const bool inCycle = !options_.cycleClusters && componentOf_[from] == componentOf_[to];
        out_ << "  n" << idOf_[from] << " -> n" << idOf_[to];
        if (conditional || inCycle)
            out_ << " [" << (conditional ? "style=dashed" : "") << (conditional && inCycle ? ", " : "")
                 << (inCycle ? "color=red" : "") << ']';
        out_ << ";\n";
    }

    // Where `segment`, a part of the node's name, ends in the name.
    std::size_t endOf(NodeId node, std::string_view segment) const {
        // Subtracts pointers, which is defined only when the segment is a view into this very
        // node's name.
        return static_cast<std::size_t>(segment.data() - graph_.name(node).data()) + segment.size();
    }

    static std::string indent(std::size_t depth) { return std::string(2 * depth, ' '); }

    std::ostream& out_;
    const IncludeGraph& graph_;
    // Held by reference, so the options must live as long as the writer.
    const DotOptions& options_;
    // Each group of nodes that include each other, and each node's group.
    const std::vector<Nodes> cycles_;
    std::vector<std::size_t> componentOf_;
    // Each node's number, and each missing name's.
    std::vector<std::size_t> idOf_;
    std::map<std::string, std::size_t> missingIds_;
    // Every name drawn, in byte order, with its node if it is one.
    std::vector<std::pair<const std::string*, std::optional<NodeId>>> order_;
    // Drawn inside a cycle's cluster already.
    std::vector<bool> clustered_;
};

}  // namespace

std::string dotEscaped(std::string_view text) {
    std::string escaped;
    escaped.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        const auto byte = static_cast<unsigned char>(text[at]);
        const std::size_t length = utf8::sequenceLength(text, at);
        if (length == 0 || byte < 0x20 || byte == 0x7F) {
            // Only one byte is consumed, so that a well-formed sequence starting right after a
            // broken byte is still recognised.
            escaped += hexEscape(byte);
            ++at;
            continue;
        }
        // In a label Graphviz gives a backslash sequence such as \N a meaning of its own, so a
        // backslash in a name has to be doubled to show as itself.
        if (byte == '"' || byte == '\\')
            escaped += '\\';
        // Graphviz decodes HTML entities in labels: a name holding "&lt;" would show as "<" if its
        // ampersand were not written as an entity.
        if (byte == '&')
            escaped += "&amp;";
        else
            escaped.append(text.substr(at, length));
        at += length;
    }
    return escaped;
}

void writeDot(std::ostream& out, const IncludeGraph& graph, const DotOptions& options) {
    DotWriter(out, graph, options).write();
}

void writeDot(std::ostream& out, const GraphDocument& document) {
    // The third value turns cycle clusters on for one directory's packages; a tree's cycles show
    // as red edges instead.
    DotOptions options{document.cluster, document.highlight, document.packages.has_value(), {}};
    // A tree's missing includes are listed by file, not drawn.
    if (document.packages) {
        for (const UnfollowedInclude& include : document.missing)
            options.missing.emplace_back(include.file, include.include);
    }
    writeDot(out, *document.graph, options);
}

}  // namespace analyze
