#pragma once

#include <iosfwd>
#include <nlohmann/json.hpp>

namespace analyze {

// The counts the report shows first: `nodes`, `edges`, `external` (nodes of
// kind external), `cycles`, `levels` (distinct levels among the nodes),
// `violations`, `missing` and `unresolved`. Members the graph lacks count 0.
nlohmann::json reportSummary(const nlohmann::json& graph);

// One self-contained HTML page (style, script and data inside it; it loads
// nothing) that shows `graph`, an include graph as analyze writes it in JSON,
// interactively. The graph's own `summary` is shown when it has one, else
// reportSummary's. The page is ASCII: the data is embedded as JSON with every
// non-ASCII character and every '<' escaped, so that no name can end the
// element that holds it. Strings that are not UTF-8 show U+FFFD.
void writeHtmlReport(std::ostream& out, const nlohmann::json& graph);

}  // namespace analyze
