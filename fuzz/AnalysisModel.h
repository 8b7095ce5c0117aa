#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

namespace fuzz {

// The files of one package directory: file name to text, as a text-mode
// read delivers it.
using DirectoryTexts = std::map<std::string, std::string>;

// What an analysis of a directory must give, worked out on its own from the
// files' texts: every package's direct list (or missing names), and when
// nothing is missing the indirect lists, the root packages and the cycle
// roots. Indirect lists follow the depth-first walk; from a package that can
// reach a cycle of followed edges the walk descends into each package at
// most once, the starting one counting as entered.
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
    using Lists = std::map<std::string, std::vector<std::string>>;

    void scan(const std::string& package, const DirectoryTexts& texts);
    bool isFollowed(const std::string& from, const std::string& to) const;
    bool listsEachOther(const std::string& first, const std::string& second) const;
    bool reachesCycle(const std::string& package) const;
    void walk(const std::string& package, bool descendOnce, std::set<std::string>& entered,
              std::vector<std::string>& list) const;
    bool isListedInAny(const std::string& name, const Lists& lists) const;
    void findRoots();

    std::vector<std::string> packageNames_;
    std::set<std::string> packageSet_;
    std::set<std::string> fileSet_;
    Lists direct_;
    Lists missing_;
    Lists indirect_;
    std::vector<std::string> roots_;
    std::vector<std::string> cycleRoots_;
};

}  // namespace fuzz
