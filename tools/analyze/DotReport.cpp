/*
 * Writes an include graph as Graphviz DOT text. Names from the graph and targets of missing
 * includes share one table of numbers, and nodes are declared under those numbers while the real
 * name appears only as an escaped label. Cycle groups go out first as clusters, then the remaining
 * nodes, then the edges, with missing includes last.
 */
#include "tools/analyze/DotReport.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <ostream>

#include "tools/Utf8.h"
#include "tools/analyze/GraphAlgorithms.h"

namespace analyze {

namespace {

const char* attributesOf(NodeKind kind) {
    switch (kind) {
    case NodeKind::header: return ", shape=note";
    case NodeKind::external: return ", shape=ellipse, style=dashed";
    case NodeKind::package:
    case NodeKind::file:
    case NodeKind::component:
    case NodeKind::directory: return "";
    }
    return "";
}

const char* const kMissingAttributes = ", shape=ellipse, color=red, fontcolor=red";

// Graphviz reads a doubled backslash in a label as one, so byte 0x0A is written as \\x0A and shown
// as \x0A. That takes five characters and the terminator, within the buffer of eight.
std::string hexEscape(unsigned char byte) {
    char text[8];
    std::snprintf(text, sizeof text, "\\\\x%02X", static_cast<unsigned>(byte));
    return text;
}

// Keeps references to the graph and the missing edges, so both must outlive the writer.
class DotWriter {
public:
    DotWriter(const IncludeGraph& graph, const std::vector<MissingEdge>& missing)
        : graph_(graph), missing_(missing), clustered_(graph.size(), false) {
        for (NodeId node = 0; node < graph.size(); ++node)
            ids_.emplace(graph.name(node), 0);
        for (const MissingEdge& edge : missing)
            ids_.emplace(edge.second, 0);
        // Numbers follow the byte order of the names, whichever source they came from: graph nodes
        // a and c with a missing b get a=0, b=1, c=2. A name present in both sources has one
        // entry.
        std::size_t next = 0;
        for (auto& entry : ids_)
            entry.second = next++;
    }

    void write(std::ostream& out) {
        out << "digraph includes {\n  node [shape=box];\n";
        // Must come before the loop below, which skips the nodes marked here; otherwise cycle
        // members would be declared twice.
        writeClusters(out);
        for (const auto& entry : ids_) {
            const std::optional<NodeId> node = graph_.find(entry.first);
            if (!node || !clustered_[*node])
                writeNode(out, entry.first, "  ");
        }
        for (NodeId from = 0; from < graph_.size(); ++from) {
            for (const NodeId to : graph_.dependencies(from))
                writeEdge(out, graph_.name(from), graph_.name(to), allConditional(from, to) ? " [style=dashed]" : "");
        }
        for (const MissingEdge& edge : missing_)
            writeEdge(out, edge.first, edge.second, " [color=red]");
        out << "}\n";
    }

private:
    void writeClusters(std::ostream& out) {
        std::size_t number = 0;
        for (const Nodes& group : stronglyConnectedComponents(graph_)) {
            // Graphviz draws a box around a subgraph only when its name starts with "cluster".
            out << "  subgraph cluster_" << number++ << " {\n    label=\"cycle\";\n    color=blue;\n";
            for (const NodeId node : group) {
                writeNode(out, graph_.name(node), "    ");
                clustered_[node] = true;
            }
            out << "  }\n";
        }
    }

    // One unconditional include among several between the same two nodes is enough to keep the
    // edge solid.
    bool allConditional(NodeId from, NodeId to) const {
        const std::vector<const IncludeGraph::Edge*> edges = graph_.edgesBetween(from, to);
        return std::all_of(edges.begin(), edges.end(),
                           [](const IncludeGraph::Edge* edge) { return edge->site.conditional; });
    }

    void writeNode(std::ostream& out, const std::string& name, const char* indent) const {
        // A name the graph doesn't know can only be the target of a missing include.
        const std::optional<NodeId> node = graph_.find(name);
        out << indent << 'n' << ids_.at(name) << " [label=\"" << dotLabel(name) << '"'
            << (node ? attributesOf(graph_.kind(*node)) : kMissingAttributes) << "];\n";
    }

    void writeEdge(std::ostream& out, const std::string& from, const std::string& to, const char* attributes) const {
        out << "  n" << ids_.at(from) << " -> n" << ids_.at(to) << attributes << ";\n";
    }

    const IncludeGraph& graph_;
    const std::vector<MissingEdge>& missing_;
    std::map<std::string, std::size_t> ids_;
    std::vector<bool> clustered_;
};

}  // namespace

std::string dotLabel(const std::string& name) {
    std::string label;
    for (std::size_t at = 0; at < name.size();) {
        const auto byte = static_cast<unsigned char>(name[at]);
        const std::size_t length = utf8::sequenceLength(name, at);
        // A length of 0 escapes just this one byte, and reading resumes at the next.
        if (length == 0 || byte < 0x20 || byte == 0x7F) {
            label += hexEscape(byte);
            ++at;
            continue;
        }
        if (byte == '"' || byte == '\\')
            label += '\\';
        // Graphviz decodes character entities in labels, so a bare ampersand could change the name
        // shown.
        label += byte == '&' ? std::string("&amp;") : name.substr(at, length);
        at += length;
    }
    return label;
}

void writeDot(std::ostream& out, const IncludeGraph& graph, const std::vector<MissingEdge>& missing) {
    DotWriter(graph, missing).write(out);
    out.flush();
}

}  // namespace analyze
