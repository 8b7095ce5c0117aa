#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "include_analysis/graph/IncludeGraph.h"

namespace analyze {

// The names of `graph` a user most likely meant by `name`, which is none of
// them, at most `most`: the nodes whose name ends in the same last path part
// ("DependencyMap" for "rootline/DependencyMap"), in byte order; when there
// are none, the names a few edits away (a third of the last part's length at
// most), whole or in their last parts, the nearest first. Empty when nothing
// is close.
std::vector<std::string> closestNames(const IncludeGraph& graph, std::string_view name, std::size_t most = 3);

}  // namespace analyze
