#pragma once

#include <cstddef>

#include "rootline/DependencyAnalyzer.h"
#include "tools/analyze/AnalysisInput.h"

namespace analyze {

// One run of the analyzer over an input, with the include scanner's
// messages about files the front end made up left out.
class Analysis {
public:
    // `maxListLength`: the longest repeat-keeping list the analyzer builds.
    Analysis(AnalysisInput input, std::size_t maxListLength);

    const AnalysisInput& input() const { return input_; }
    // False when something is missing: then only the direct lists of the
    // packages without missing names are there.
    bool isComplete() const { return missing_.empty(); }
    // Each package with missing names, and those names.
    const DependencyMap& missing() const { return missing_; }
    DependencyAnalyzer& analyzer() { return analyzer_; }
    const DependencyAnalyzer& analyzer() const { return analyzer_; }

    NameKind kindOf(const std::string& name) const { return input_.kinds.at(name); }
    bool has(const std::string& name) const { return input_.kinds.count(name) != 0; }
    // The names of the analysis that have files, in its order: the
    // packages whose lists are shown.
    Names packagesWithFiles() const;
    // The names of kind `kind`, in byte order.
    Names namesOfKind(NameKind kind) const;

private:
    AnalysisInput input_;
    DependencyAnalyzer analyzer_;
    DependencyMap missing_;
};

}  // namespace analyze
