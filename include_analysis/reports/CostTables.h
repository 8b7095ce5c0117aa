#pragma once

#include <cstddef>
#include <iosfwd>

#include "include_analysis/questions/BuildCost.h"

namespace analyze {

// What the includes cost a build, as text: the units and total lines, then
// the first `rows` of each list as a table with a heading that says how
// many there are, figures right-aligned below their column names.
void writeCostTables(std::ostream& out, const BuildCost& cost, std::size_t rows);

}  // namespace analyze
