#pragma once

#include <iosfwd>
#include <vector>

#include "include_analysis/questions/Rules.h"
#include "include_analysis/scan/Analysis.h"
#include "include_analysis/scan/TreeAnalysis.h"

namespace analyze {

// The answers in text when no question is asked. Each returns the exit
// status.

// The missing-dependency report as the analyzer writes it.
int printMissingReport(Analysis& analysis);

// The roots, the cycle roots and, for each package, its direct dependencies
// and all its dependencies.
int printDistinctLists(Analysis& analysis);

// The roots, the cycle roots and each package's list as the analyzer keeps
// it; a list too long to build is left out with a line on standard error.
int printRepeatKeepingLists(Analysis& analysis);

// What a tree holds: its root, its counts, and every missing and unresolved
// include at its directive.
void printTreeSummary(std::ostream& out, const TreeAnalysis& analysis);

// Each violation with the rule it breaks and the include chain that makes it.
void printViolations(std::ostream& out, const std::vector<Violation>& violations);

}  // namespace analyze
