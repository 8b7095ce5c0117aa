#include "tools/analyze/DotReport.h"

#include <cstdio>
#include <iostream>
#include <map>
#include <set>

#include "tools/Utf8.h"
#include "tools/analyze/CycleGroups.h"
#include "tools/analyze/ExitStatus.h"

namespace analyze {

namespace {

const char* attributesOf(NameKind kind) {
    switch (kind) {
    case NameKind::package: return "";
    case NameKind::header: return ", shape=note";
    case NameKind::external: return ", shape=ellipse, style=dashed";
    }
    return "";
}

const char* const kMissingAttributes = ", shape=ellipse, color=red, fontcolor=red";

std::string hexEscape(unsigned char byte) {
    char text[8];
    std::snprintf(text, sizeof text, "\\\\x%02X", static_cast<unsigned>(byte));
    return text;
}

// Writes the graph with node ids n0, n1, ... in the byte order of the names,
// so that no name needs to be an id.
class DotWriter {
public:
    explicit DotWriter(const Analysis& analysis) : analysis_(analysis) {
        for (const auto& entry : analysis.input().kinds)
            ids_.emplace(entry.first, 0);
        for (const auto& entry : analysis.missing()) {
            for (const std::string& name : entry.second)
                ids_.emplace(name, 0);
        }
        std::size_t next = 0;
        for (auto& entry : ids_)
            entry.second = next++;
    }

    void write(std::ostream& out) {
        out << "digraph includes {\n  node [shape=box];\n";
        if (analysis_.isComplete())
            writeClusters(out);
        for (const auto& entry : ids_) {
            if (clustered_.count(entry.first) == 0)
                writeNode(out, entry.first, "  ");
        }
        for (const auto& entry : analysis_.analyzer().directDependencies())
            writeEdges(out, entry, "");
        for (const auto& entry : analysis_.missing())
            writeEdges(out, entry, " [color=red]");
        out << "}\n";
    }

private:
    void writeClusters(std::ostream& out) {
        std::size_t number = 0;
        for (const CycleGroup& group : cycleGroupsOf(analysis_)) {
            out << "  subgraph cluster_" << number++ << " {\n    label=\"cycle\";\n    color=blue;\n";
            for (const std::string& name : group.packages) {
                writeNode(out, name, "    ");
                clustered_.insert(name);
            }
            out << "  }\n";
        }
    }

    void writeNode(std::ostream& out, const std::string& name, const char* indent) const {
        const auto kind = analysis_.input().kinds.find(name);
        const bool known = kind != analysis_.input().kinds.end();
        out << indent << 'n' << ids_.at(name) << " [label=\"" << dotLabel(name) << '"'
            << (known ? attributesOf(kind->second) : kMissingAttributes) << "];\n";
    }

    void writeEdges(std::ostream& out, const DependencyMap::value_type& entry, const char* attributes) const {
        const std::size_t from = ids_.at(entry.first);
        for (const std::string& dependency : entry.second)
            out << "  n" << from << " -> n" << ids_.at(dependency) << attributes << ";\n";
    }

    const Analysis& analysis_;
    std::map<std::string, std::size_t> ids_;
    std::set<std::string> clustered_;
};

}  // namespace

std::string dotLabel(const std::string& name) {
    std::string label;
    for (std::size_t at = 0; at < name.size();) {
        const auto byte = static_cast<unsigned char>(name[at]);
        const std::size_t length = utf8::sequenceLength(name, at);
        if (length == 0 || byte < 0x20 || byte == 0x7F) {
            label += hexEscape(byte);
            ++at;
            continue;
        }
        if (byte == '"' || byte == '\\')
            label += '\\';
        label += byte == '&' ? std::string("&amp;") : name.substr(at, length);
        at += length;
    }
    return label;
}

int printDot(Analysis& analysis) {
    DotWriter(analysis).write(std::cout);
    std::cout.flush();
    return analysis.isComplete() ? kNothingMissing : kSomethingMissing;
}

}  // namespace analyze
