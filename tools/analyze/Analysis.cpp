/*
 * Runs the dependency analyzer once, during construction, over an input it takes over, and answers
 * later questions by filtering the names and kinds of that input.
 */
#include "tools/analyze/Analysis.h"

#include <utility>

namespace analyze {

Analysis::Analysis(AnalysisInput input, std::size_t maxListLength, std::ostream& scannerLines)
    : input_(std::move(input)), analyzer_(scannerLines, maxListLength) {
    // The parameter has been moved from by now, so the arguments come from `input_`.
    analyzer_.analyze(input_.directory, input_.packageNames, input_.directoryFiles);
}

Names Analysis::packagesWithFiles() const {
    Names packages;
    for (const std::string& name : input_.packageNames) {
        if (kindOf(name) != NameKind::external)
            packages.push_back(name);
    }
    return packages;
}

Names Analysis::namesOfKind(NameKind kind) const {
    Names names;
    for (const auto& entry : input_.kinds) {
        if (entry.second == kind)
            names.push_back(entry.first);
    }
    return names;
}

}  // namespace analyze
