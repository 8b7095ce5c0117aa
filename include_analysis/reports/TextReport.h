#pragma once

#include <cstddef>
#include <iosfwd>
#include <vector>

#include "include_analysis/questions/Rules.h"
#include "include_analysis/reports/GraphDocument.h"
#include "include_analysis/scan/Analysis.h"

namespace analyze {

// The answer in text when no question is asked. One directory: the
// analyzer's missing-dependency report when something is missing, else the
// roots, the cycle roots and, for each package, its direct dependencies and
// all its dependencies. A tree: its root, its counts, every missing and
// unresolved include at its directive, and the rule violations.
void writeText(std::ostream& out, const GraphDocument& document);

// The roots, the cycle roots and each package's list as the analyzer keeps
// it; a list too long to build is left out with a line on standard error.
// Returns how many were left out.
std::size_t printRepeatKeepingLists(std::ostream& out, Analysis& analysis);

// Each violation with the rule it breaks and the include chain that makes it.
void printViolations(std::ostream& out, const std::vector<Violation>& violations);

}  // namespace analyze
