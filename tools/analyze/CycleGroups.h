#pragma once

#include <vector>

#include "tools/analyze/Analysis.h"

namespace analyze {

// A group of mutually dependent packages.
struct CycleGroup {
    // In byte order.
    Names packages;
    // From the group's first name back to it, through the fewest packages.
    Names shortestCycle;
};

// The groups of a complete analysis, ordered by their first name.
std::vector<CycleGroup> cycleGroupsOf(const Analysis& analysis);

}  // namespace analyze
