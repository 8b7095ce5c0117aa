#pragma once

#include <cstddef>

#include "include_analysis/scan/TreeAnalysis.h"

namespace analyze {

// The tree of `options` as its compile database builds it (--exact): each
// entry walked as its compiler walks it (every conditional evaluated, the
// compiler's own macros and folders asked of it), on `threads` threads. The
// nodes are the tree's C and C++ files and every file a unit opens; the
// edges are the includes some unit took. Throws BadInput as analyzeTree
// does, for a compile database without one, and naming a compiler that
// cannot be run.
TreeAnalysis analyzeExact(const TreeScanOptions& options, Granularity granularity, std::size_t threads);

}  // namespace analyze
