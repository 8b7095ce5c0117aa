#pragma once

#include <cstddef>
#include <ostream>

#include "include_analysis/graph/IncludeGraph.h"
#include "include_analysis/scan/AnalysisInput.h"
#include "rootline/DependencyAnalyzer.h"

namespace analyze {

// One run of the analyzer over the input of one directory, and the include
// graph of its direct lists. The include scanner's lines are the input's to
// give: it knows which files it made up and which could not be read.
class Analysis {
public:
    // `maxListLength`: the longest repeat-keeping list the analyzer builds.
    // `scannerLines`: where the analyzer's include scanner writes.
    Analysis(AnalysisInput input, std::size_t maxListLength, std::ostream& scannerLines);
    Analysis(const Analysis&) = delete;
    Analysis& operator=(const Analysis&) = delete;

    const AnalysisInput& input() const { return input_; }
    // False when something is missing: then only the direct lists of the
    // packages without missing names are there.
    bool isComplete() const { return missing().empty(); }
    // Each package with missing names, and those names.
    const DependencyMap& missing() const { return analyzer_.missingDependencies(); }
    DependencyAnalyzer& analyzer() { return analyzer_; }
    const DependencyAnalyzer& analyzer() const { return analyzer_; }
    // Every name of the analysis, of its kind, and an edge for each name of
    // each direct list (no sites: the analyzer keeps none).
    const IncludeGraph& graph() const { return graph_; }

    bool has(const std::string& name) const { return input_.kinds.count(name) != 0; }
    // The names of the analysis that have files, in its order: the
    // packages whose lists are shown.
    Names packagesWithFiles() const;
    // The names of kind `kind`, in byte order.
    Names namesOfKind(NodeKind kind) const;

private:
    AnalysisInput input_;
    DependencyAnalyzer analyzer_;
    IncludeGraph graph_;
};

}  // namespace analyze
