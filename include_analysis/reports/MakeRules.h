#pragma once

#include <iosfwd>

#include "include_analysis/reports/GraphDocument.h"

namespace analyze {

// For each translation unit of `document` (--exact), in the database's
// order, the make rule g++ -M writes for it: its target, then its source
// and every file the compiler opens, all by absolute path, lines broken
// before a name that would pass column 72, names quoted as make reads
// them. Nothing without translation units.
void writeMakeRules(std::ostream& out, const GraphDocument& document);

}  // namespace analyze
