#pragma once

#include <iosfwd>
#include <nlohmann/json.hpp>

#include "include_analysis/reports/GraphDocument.h"

namespace analyze {

// The counts the report shows first, of `document`'s graph: `nodes`, `edges`,
// `external` (nodes of kind external), `cycles`, `levels` (distinct levels
// among the nodes), `violations`, `missing` and `unresolved`.
nlohmann::json reportSummary(const GraphDocument& document);

// One self-contained HTML page (style, script and data inside it; it loads
// nothing) that shows `document`'s graph, as a tree's JSON document holds it,
// interactively, with reportSummary's counts. The page is ASCII: the data is
// embedded as JSON with every non-ASCII character and every '<' escaped, so
// that no name can end the element that holds it. Strings that are not UTF-8
// show U+FFFD.
void writeHtmlReport(std::ostream& out, const GraphDocument& document);

}  // namespace analyze
