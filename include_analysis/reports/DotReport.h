#pragma once

#include <iosfwd>

#include "include_analysis/scan/Analysis.h"

namespace analyze {

// The one-directory analysis as a Graphviz digraph: packages are boxes,
// header packages notes, external names dashed ellipses, missing names red;
// every direct dependency is an edge, an include of a missing name a red
// one, and each cycle group a cluster. Node ids are n0, n1, ... in the byte
// order of the names, so that no name needs to be an id. (A tree's picture,
// with its views, is GraphDot's.)
void writeDirectoryDot(std::ostream& out, const Analysis& analysis);

}  // namespace analyze
