#pragma once

#include <iosfwd>
#include <string>
#include <utility>
#include <vector>

#include "tools/analyze/IncludeGraph.h"

namespace analyze {

// An include of a name that is no node: from a node's name to the name.
using MissingEdge = std::pair<std::string, std::string>;

// `graph` as a Graphviz digraph: packages, files, components and
// directories are boxes, header packages notes, external names dashed
// ellipses, missing names red; every pair of nodes one include joins is an
// edge (dashed when each of its directives is conditional), an include of a
// missing name a red one, and each cycle group a cluster. Node ids are n0,
// n1, ... in the byte order of the names, so that no name needs to be an id.
void writeDot(std::ostream& out, const IncludeGraph& graph, const std::vector<MissingEdge>& missing);

// `name` as the text of a quoted DOT label that shows it as it is: quotes,
// backslashes and ampersands escaped; control bytes and bytes outside
// well-formed UTF-8 shown as \xNN.
std::string dotLabel(const std::string& name);

}  // namespace analyze
