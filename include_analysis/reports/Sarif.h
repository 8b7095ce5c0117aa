#pragma once

#include <filesystem>
#include <iosfwd>
#include <vector>

#include "include_analysis/questions/Rules.h"
#include "include_analysis/reports/GraphDocument.h"

namespace analyze {

// The ids of the three kinds of finding, as code-scanning services show them.
constexpr const char* kForbiddenIncludeRule = "forbidden-include";
constexpr const char* kLayerViolationRule = "layer-violation";
constexpr const char* kIncludeCycleRule = "include-cycle";

// Writes `violations` and `cycles` as one SARIF 2.1.0 log of one run of the
// tool "analyze", each finding an error result located at the include
// directive that makes it (a cycle's at its first step), its include steps as
// a code flow and a cycle's nodes as the result's property "nodes". Paths are
// relative to `root` (the base id SRCROOT), percent-encoded as URIs take them.
void writeSarif(std::ostream& out, const std::vector<Violation>& violations, const std::vector<IncludeCycle>& cycles,
                const std::filesystem::path& root);

// The violations of a tree's `document` and the cycles of its graph shown.
void writeSarif(std::ostream& out, const GraphDocument& document);

}  // namespace analyze
