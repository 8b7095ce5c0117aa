#pragma once

#include <string>

#include "tools/analyze/Analysis.h"

namespace analyze {

// The analysis as a Graphviz digraph on standard output; returns the exit
// status. Packages are boxes, header packages notes, external names dashed
// ellipses, missing names red; every direct dependency is an edge, an
// include of a missing name a red one, and each cycle group a cluster.
int printDot(Analysis& analysis);

// `name` as the text of a quoted DOT label that shows it as it is: quotes,
// backslashes and ampersands escaped; control bytes and bytes outside
// well-formed UTF-8 shown as \xNN.
std::string dotLabel(const std::string& name);

}  // namespace analyze
