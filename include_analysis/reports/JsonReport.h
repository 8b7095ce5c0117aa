#pragma once

#include <iosfwd>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "include_analysis/questions/Rules.h"
#include "include_analysis/scan/Analysis.h"
#include "include_analysis/scan/TreeAnalysis.h"

namespace analyze {

// JSON strings are ASCII: every other character is a \u escape, and a byte
// outside well-formed UTF-8 is the character U+00XX of its value.

// The one-directory analysis as one JSON document on standard output;
// returns the exit status.
int printJson(Analysis& analysis);

// What the graph document of either mode holds: the graph shown and what
// does not fit into it.
struct GraphDocument {
    std::string root;
    // "file", "component" or "directory"; "package" for one directory.
    std::string granularity;
    const IncludeGraph* graph = nullptr;
    std::vector<UnfollowedInclude> missing;
    std::vector<UnfollowedInclude> unresolved;
    std::vector<Violation> violations;
    // Each node's full dependencies and dependents lists too.
    bool closure = false;
};

// The graph document of a tree (or of one directory, for the HTML report).
GraphDocument treeDocument(const TreeAnalysis& analysis, std::vector<Violation> violations, bool closure);
GraphDocument directoryDocument(const Analysis& analysis);

// `document` written to `out` member by member, so that its large arrays are
// never held whole; and as one value.
void writeGraphJson(std::ostream& out, const GraphDocument& document);
nlohmann::json graphJson(const GraphDocument& document);

}  // namespace analyze
