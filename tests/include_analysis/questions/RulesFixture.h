#pragma once

#include <string>

#include "include_analysis/graph/IncludeGraph.h"

namespace analyzetool {

// The file graph of a small tree in three folders, src/util below src/core
// below src/ui, with the line of every directive:
//   src/core/a.cpp:1 -> src/core/a.h, :2 -> src/util/str.h
//   src/core/a.h:3 -> src/util/str.h, :4 -> <vector> (external), :6 -> src/util/str.h again
//   src/util/str.h:2 -> src/ui/widget.h       (util reaches ui: core reaches it through util)
//   src/ui/widget.h:5 -> src/core/a.h         (a.h -> str.h -> widget.h -> a.h is a cycle)
//   src/core/b.cpp:7 -> src/ui/widget.h, :8 -> "src/core/my file#1.h"
//   src/core/my file#1.h:1 -> src/ui/widget.h (a name a URI must escape)
analyze::IncludeGraph layeredTreeGraph();

// Rules that the tree breaks once each: core never includes ui, and
// util < core < ui.
inline const std::string kLayeredTreeRules =
    "# the tree's architecture\n"
    "forbid src/core/** -> src/ui/**\n"
    "\n"
    "layers src/util/** < src/core/** < src/ui/**\n";

}  // namespace analyzetool
