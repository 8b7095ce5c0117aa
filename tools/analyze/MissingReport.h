#pragma once

#include <string>

#include "rootline/DependencyAnalyzer.h"

namespace analyze {

// The missing-dependency report of `analyzer` as text.
std::string missingReportOf(DependencyAnalyzer& analyzer);

// The packages and their missing names that `report` (the text of a
// missing-dependency report) lists. Every name stands on a line of its own,
// so any name reads back exactly.
DependencyMap parseMissingReport(const std::string& report);

}  // namespace analyze
