#include "tools/analyze/MissingReport.h"

#include <sstream>
#include <string_view>

namespace analyze {

namespace {

constexpr std::string_view kPackageLine =
    "The package whose direct dependency(s) files can not be found in the directory: ";
constexpr std::string_view kMissingLine = "Package missing:";

}  // namespace

std::string missingReportOf(DependencyAnalyzer& analyzer) {
    std::stringstream report;
    analyzer.reportMissingDependencies(&report);
    return report.str();
}

// A package line starts each entry; after it come pairs of the marker line
// and a missing name, which may read like either of the two.
DependencyMap parseMissingReport(const std::string& report) {
    DependencyMap missing;
    std::istringstream lines(report);
    std::vector<std::string>* names = nullptr;
    for (std::string line; std::getline(lines, line);) {
        if (names != nullptr && line == kMissingLine) {
            std::string name;
            std::getline(lines, name);
            names->push_back(std::move(name));
        } else if (line.compare(0, kPackageLine.size(), kPackageLine) == 0) {
            names = &missing[line.substr(kPackageLine.size())];
        }
    }
    return missing;
}

}  // namespace analyze
