#pragma once

#include "tools/analyze/Analysis.h"

namespace analyze {

// The answers in text, one name a line, indented below a heading. Each
// returns the exit status.

// The missing-dependency report as the analyzer writes it.
int printMissingReport(Analysis& analysis);

// The roots, the cycle roots and, for each package, its direct dependencies
// and all its dependencies.
int printDistinctLists(Analysis& analysis);

// The roots, the cycle roots and each package's list as the analyzer keeps
// it; a list too long to build is left out with a line on standard error.
int printRepeatKeepingLists(Analysis& analysis);

void printList(const std::string& heading, const Names& names);

}  // namespace analyze
