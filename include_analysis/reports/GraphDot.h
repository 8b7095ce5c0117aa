#pragma once

#include <iosfwd>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "include_analysis/graph/IncludeGraph.h"
#include "include_analysis/reports/GraphDocument.h"

namespace analyze {

struct DotOptions {
    // Each folder a subgraph "cluster_<folder>", nested as the folders are;
    // a node inside one is labelled with its name below the folder.
    bool cluster = false;
    // A node to draw bold (the centre of a neighbourhood); none when empty.
    std::string highlight;
    // Each group of nodes that include each other a subgraph "cluster_N"
    // labelled "cycle", instead of its includes drawn red.
    bool cycleClusters = false;
    // Includes of names that are no node: each an including node and the
    // name, drawn as a red ellipse, the include as a red edge.
    std::vector<std::pair<std::string, std::string>> missing;
};

// `graph` as a DOT digraph: nodes n0, n1, ... in byte order of their names
// (the missing names among them), so that no name needs to be an id,
// labelled with the names (dotEscaped); header packages as notes, external
// nodes as dashed ellipses; one edge per pair of nodes that include, dashed
// when every directive between them is conditional, red within a cycle.
void writeDot(std::ostream& out, const IncludeGraph& graph, const DotOptions& options = {});

// The graph shown of `document`. One directory's picture clusters each cycle
// group and draws the names its packages miss.
void writeDot(std::ostream& out, const GraphDocument& document);

// `text` for the inside of a quoted DOT string shown as it is: '"' and '\'
// escaped, '&' as "&amp;", and every control byte (DEL too) and every byte
// that is not part of well-formed UTF-8 as the visible text \xHH.
std::string dotEscaped(std::string_view text);

}  // namespace analyze
