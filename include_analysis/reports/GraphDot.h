#pragma once

#include <iosfwd>
#include <string>
#include <string_view>

#include "include_analysis/graph/IncludeGraph.h"

namespace analyze {

struct DotOptions {
    // Each folder a subgraph "cluster_<folder>", nested as the folders are;
    // a node inside one is labelled with its name below the folder.
    bool cluster = false;
    // A node to draw bold (the centre of a neighbourhood); none when empty.
    std::string highlight;
};

// `graph` as a DOT digraph: nodes n0, n1, ... in byte order of their names,
// labelled with the names (dotEscaped), external nodes as dashed ellipses;
// one edge per pair of nodes that include, dashed when every directive
// between them is conditional, red within a cycle.
void writeDot(std::ostream& out, const IncludeGraph& graph, const DotOptions& options = {});

// `text` for the inside of a quoted DOT string shown as it is: '"' and '\'
// escaped, '&' as "&amp;", and every control byte (DEL too) and every byte
// that is not part of well-formed UTF-8 as the visible text \xHH.
std::string dotEscaped(std::string_view text);

}  // namespace analyze
