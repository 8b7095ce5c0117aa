#include "tools/analyze/Analysis.h"

#include <iostream>
#include <utility>

#include "tools/analyze/MissingReport.h"
#include "tools/analyze/ScannerMessages.h"

namespace analyze {

Analysis::Analysis(AnalysisInput input, std::size_t maxListLength)
    : input_(std::move(input)), analyzer_(maxListLength) {
    bool somethingMissing = false;
    std::string messages;
    {
        const StandardErrorCapture capture;
        somethingMissing = analyzer_.analyze(input_.directory, input_.packageNames, input_.directoryFiles);
        messages = capture.text();
    }
    passOnUnexpectedMessages(messages, input_.absentFiles, std::cerr);
    if (somethingMissing)
        missing_ = parseMissingReport(missingReportOf(analyzer_));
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
