#include "include_analysis/reports/GraphDot.h"

#include <algorithm>
#include <cstdio>
#include <ostream>
#include <vector>

#include "common/Utf8.h"
#include "include_analysis/graph/GraphAlgorithms.h"

namespace analyze {

namespace {

using Folder = std::vector<std::string_view>;

// The folders `name` lies in, outermost first; none for external nodes,
// which belong to no folder of the tree.
Folder folderOf(const IncludeGraph& graph, NodeId node) {
    Folder folder;
    if (graph.kind(node) == NodeKind::external)
        return folder;
    const std::string_view name = graph.name(node);
    const std::size_t end = name.rfind('/');
    if (end == std::string_view::npos)
        return folder;
    for (std::size_t begin = 0; begin <= end;) {
        const std::size_t slash = name.find('/', begin);
        folder.push_back(name.substr(begin, slash - begin));
        begin = slash + 1;
    }
    return folder;
}

std::string hexEscape(unsigned char byte) {
    char text[8];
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

class DotWriter {
public:
    DotWriter(std::ostream& out, const IncludeGraph& graph, const DotOptions& options)
        : out_(out), graph_(graph), options_(options), componentOf_(graph.size()) {
        for (NodeId node = 0; node < graph.size(); ++node)
            componentOf_[node] = node;
        for (const Nodes& cycle : stronglyConnectedComponents(graph)) {
            for (const NodeId member : cycle)
                componentOf_[member] = componentOf_[cycle.front()];
        }
    }

    void write() {
        out_ << "digraph includes {\n  node [shape=box];\n";
        if (options_.cluster) {
            writeClustered();
        } else {
            for (NodeId node = 0; node < graph_.size(); ++node)
                writeNode(node, 0, 1);
        }
        for (NodeId node = 0; node < graph_.size(); ++node) {
            for (const NodeId target : graph_.dependencies(node))
                writeEdge(node, target);
        }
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
            folders[node] = folderOf(graph_, node);
            order[node] = node;
        }
        std::stable_sort(order.begin(), order.end(),
                         [&](NodeId left, NodeId right) { return folders[left] < folders[right]; });
        Folder open;
        for (const NodeId node : order) {
            const Folder& folder = folders[node];
            std::size_t shared = 0;
            while (shared < open.size() && shared < folder.size() && open[shared] == folder[shared])
                ++shared;
            for (; open.size() > shared; open.pop_back())
                out_ << indent(open.size()) << "}\n";
            for (; open.size() < folder.size(); open.push_back(folder[open.size()]))
                openCluster(node, folder, open.size());
            writeNode(node, folder.empty() ? 0 : endOf(node, folder.back()) + 1, open.size() + 1);
        }
        for (; !open.empty(); open.pop_back())
            out_ << indent(open.size()) << "}\n";
    }

    void openCluster(NodeId node, const Folder& folder, std::size_t depth) {
        const std::string_view name = graph_.name(node);
        const std::string_view path = name.substr(0, endOf(node, folder[depth]));
        out_ << indent(depth + 1) << "subgraph \"cluster_" << dotEscaped(path) << "\" {\n"
             << indent(depth + 2) << "label=\"" << dotEscaped(path) << "\";\n";
    }

    void writeNode(NodeId node, std::size_t labelFrom, std::size_t depth) {
        const std::string& name = graph_.name(node);
        out_ << indent(depth) << 'n' << node << " [label=\"" << dotEscaped(std::string_view(name).substr(labelFrom))
             << '"';
        if (labelFrom != 0)
            out_ << ", tooltip=\"" << dotEscaped(name) << '"';
        out_ << shapeOf(graph_.kind(node));
        if (!options_.highlight.empty() && name == options_.highlight)
            out_ << ", penwidth=3";
        out_ << "];\n";
    }

    void writeEdge(NodeId from, NodeId to) {
        const auto directives = graph_.edgesBetween(from, to);
        const bool conditional = std::all_of(directives.begin(), directives.end(),
                                             [](const IncludeGraph::Edge* edge) { return edge->site.conditional; });
        const bool inCycle = componentOf_[from] == componentOf_[to];
        out_ << "  n" << from << " -> n" << to;
        if (conditional || inCycle)
            out_ << " [" << (conditional ? "style=dashed" : "") << (conditional && inCycle ? ", " : "")
                 << (inCycle ? "color=red" : "") << ']';
        out_ << ";\n";
    }

    // Where `segment`, a part of the node's name, ends in the name.
    std::size_t endOf(NodeId node, std::string_view segment) const {
        return static_cast<std::size_t>(segment.data() - graph_.name(node).data()) + segment.size();
    }

    static std::string indent(std::size_t depth) { return std::string(2 * depth, ' '); }

    std::ostream& out_;
    const IncludeGraph& graph_;
    const DotOptions& options_;
    std::vector<std::size_t> componentOf_;
};

}  // namespace

std::string dotEscaped(std::string_view text) {
    std::string escaped;
    escaped.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        const auto byte = static_cast<unsigned char>(text[at]);
        const std::size_t length = utf8::sequenceLength(text, at);
        if (length == 0 || byte < 0x20 || byte == 0x7F) {
            escaped += hexEscape(byte);
            ++at;
            continue;
        }
        if (byte == '"' || byte == '\\')
            escaped += '\\';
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

}  // namespace analyze
