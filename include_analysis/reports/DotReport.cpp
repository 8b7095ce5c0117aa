/*
 * Draws one directory's analysis as DOT text. A DotWriter gathers the missing names and numbers
 * every name when it is constructed, then writes the cycle clusters, the remaining nodes and last
 * the edges. The numbering has to be complete before any output, because nodes and edges look
 * their ids up in the same map. The clusters have to come before the loose nodes, since writing
 * them records which nodes are drawn already.
 */
#include "include_analysis/reports/DotReport.h"

#include <map>
#include <optional>
#include <ostream>
#include <utility>
#include <vector>

#include "include_analysis/graph/GraphAlgorithms.h"
#include "include_analysis/reports/GraphDot.h"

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

class DotWriter {
public:
    explicit DotWriter(const Analysis& analysis) : graph_(analysis.graph()), clustered_(graph_.size(), false) {
        for (const auto& [package, names] : analysis.missing()) {
            for (const std::string& name : names)
                missing_.emplace_back(package, name);
        }
        for (NodeId node = 0; node < graph_.size(); ++node)
            ids_.emplace(graph_.name(node), 0);
        // A name that several packages miss is entered once, as emplace leaves an existing key
        // alone, so all its red edges end at one ellipse.
        for (const auto& edge : missing_)
            ids_.emplace(edge.second, 0);
        // The map iterates in byte order of its keys, so the ids can be given only after the last
        // insertion: "b" entered before "a" still becomes n1, and "a" becomes n0.
        std::size_t next = 0;
        for (auto& entry : ids_)
            entry.second = next++;
    }

    void write(std::ostream& out) {
        out << "digraph includes {\n  node [shape=box];\n";
        writeClusters(out);
        for (const auto& entry : ids_) {
            // A missing name has no NodeId, so clustered_ must not be indexed for it; it can't be
            // in a cycle and is drawn here.
            const std::optional<NodeId> node = graph_.find(entry.first);
            if (!node || !clustered_[*node])
                writeNode(out, entry.first, "  ");
        }
        for (NodeId from = 0; from < graph_.size(); ++from) {
            for (const NodeId to : graph_.dependencies(from))
                writeEdge(out, graph_.name(from), graph_.name(to), "");
        }
        for (const auto& edge : missing_)
            writeEdge(out, edge.first, edge.second, " [color=red]");
        out << "}\n";
    }

private:
    void writeClusters(std::ostream& out) {
        std::size_t number = 0;
        for (const Nodes& group : stronglyConnectedComponents(graph_)) {
            out << "  subgraph cluster_" << number++ << " {\n    label=\"cycle\";\n    color=blue;\n";
            for (const NodeId node : group) {
                writeNode(out, graph_.name(node), "    ");
                clustered_[node] = true;
            }
            out << "  }\n";
        }
    }

    void writeNode(std::ostream& out, const std::string& name, const char* indent) const {
        const std::optional<NodeId> node = graph_.find(name);
        out << indent << 'n' << ids_.at(name) << " [label=\"" << dotEscaped(name) << '"'
            << (node ? attributesOf(graph_.kind(*node)) : kMissingAttributes) << "];\n";
    }

    // Both names must have been numbered by the constructor; at() throws std::out_of_range for any
    // other.
    void writeEdge(std::ostream& out, const std::string& from, const std::string& to, const char* attributes) const {
        out << "  n" << ids_.at(from) << " -> n" << ids_.at(to) << attributes << ";\n";
    }

    const IncludeGraph& graph_;
    // Each package's include of a missing name.
    std::vector<std::pair<std::string, std::string>> missing_;
    std::map<std::string, std::size_t> ids_;
    // Indexed by NodeId; set in writeClusters and read afterwards in write.
    std::vector<bool> clustered_;
};

}  // namespace

void writeDirectoryDot(std::ostream& out, const Analysis& analysis) {
    DotWriter(analysis).write(out);
    out.flush();
}

}  // namespace analyze
