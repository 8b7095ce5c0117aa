#pragma once

#include <iosfwd>
#include <nlohmann/json.hpp>

#include "include_analysis/graph/GraphAlgorithms.h"
#include "include_analysis/reports/GraphDocument.h"

namespace analyze {

// JSON strings are ASCII: every other character is a \u escape, and a byte
// outside well-formed UTF-8 is the character U+00XX of its value.

// `document` as one JSON document: one directory's packages and the
// analyzer's findings, or a tree's graph. Written member by member, so that
// its large arrays are never held whole.
void writeJson(std::ostream& out, const GraphDocument& document);

// The graph of `document` (one directory's too) as one value, as a tree's
// JSON document holds it.
nlohmann::json graphJson(const GraphDocument& document);
// The same, with `levels` the levelization of its graph, worked out already.
nlohmann::json graphJson(const GraphDocument& document, const Levels& levels);

}  // namespace analyze
