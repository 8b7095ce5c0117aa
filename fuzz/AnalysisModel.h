#pragma once

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "tests/support/LiteralAnalysis.h"

namespace fuzz {

// The files of one package directory: file name to text, as a text-mode
// read delivers it.
using DirectoryTexts = std::map<std::string, std::string>;

// What an analysis of a directory must give, worked out on its own from the
// files' texts: every package's direct list (or missing names), and when
// nothing is missing the lists, the root packages and the cycle roots, as
// the literal analysis of the tests gives them.
class AnalysisModel {
public:
    AnalysisModel(const std::vector<std::string>& packageNames, const std::vector<std::string>& directoryFiles,
                  const DirectoryTexts& texts);

    bool somethingMissing() const { return !missing_.empty(); }
    // The missing-dependency report, byte for byte.
    std::string report() const;
    const std::vector<std::string>& roots() const { return roots_; }
    const std::vector<std::string>& cycleRoots() const { return cycleRoots_; }
    // What collectDependencies inserts for `package`: its indirect list, then
    // its direct list.
    std::vector<std::string> dependencies(const std::string& package) const;

private:
    using Lists = analyzertest::LiteralAnalysis::Lists;

    void scan(const std::string& package, const DirectoryTexts& texts);

    std::set<std::string> packageSet_;
    std::set<std::string> fileSet_;
    Lists direct_;
    Lists missing_;
    std::optional<analyzertest::LiteralAnalysis> analysis_;
    std::vector<std::string> roots_;
    std::vector<std::string> cycleRoots_;
};

}  // namespace fuzz
