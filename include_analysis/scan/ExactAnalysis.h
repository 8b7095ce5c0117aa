#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "include_analysis/scan/TreeAnalysis.h"

namespace analyze {

// The tree of `options` as its compile database builds it (--exact): each
// entry walked as its compiler walks it (every conditional evaluated, the
// compiler's own macros and folders asked of it), on at most `threads`
// threads, as many as the entries are worth (kUnitsPerWalkThread). The nodes are the tree's C and C++ files and every
// file a unit opens; the edges are the includes some unit took. Throws BadInput as analyzeTree does, for a compile
// database without one, and naming a compiler that cannot be run.
TreeAnalysis analyzeExact(const TreeScanOptions& options, Granularity granularity, std::size_t threads);

// The includes that each entry `units` names (indices into the compile
// database of `options`) took, walked once more as analyzeExact walks it:
// each directive once, its ends named as analyzeExact named the nodes of
// its analysis of `root` (the unit's source and line 0 for what the command
// line includes). Throws BadInput as analyzeExact does.
std::vector<std::vector<Include>> takenIncludes(const TreeScanOptions& options, const std::string& root,
                                                const std::vector<std::size_t>& units, std::size_t threads);

}  // namespace analyze
