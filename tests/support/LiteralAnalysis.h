#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

namespace analyzertest {

// The analysis of an analyzer that builds every list at once, written as
// plainly as the rules read: a recursive walk that appends a dependency's
// direct list before descending into it and keeps one copy per path, and
// searches for roots that go through every list. From a package that can
// reach a cycle of followed edges, the walk descends into each package at
// most once, the starting one counting as entered. Lookups use the maps'
// strict `at`, so a missing list raises std::out_of_range where the rules
// look it up. Meant for small graphs: it costs what the lists cost.
class LiteralAnalysis {
public:
    using Lists = std::map<std::string, std::vector<std::string>>;

    // `direct` and `missing` as the package scan leaves them for the names
    // of `packageNames`.
    LiteralAnalysis(std::vector<std::string> packageNames, Lists direct, Lists missing);

    bool somethingMissing() const { return !missing_.empty(); }
    void findRoots(std::vector<std::string>& rootsOut, std::vector<std::string>& cycleRootsOut) const;
    void collectDependencies(const std::string& package, std::vector<std::string>& dependenciesOut) const;

private:
    bool listsEachOther(const std::string& first, const std::string& second) const;
    std::set<std::string> followedFrom(const std::string& package) const;
    bool reachesCycle(const std::string& package) const;
    void walk(const std::string& package, bool descendOnce, std::set<std::string>& entered,
              std::vector<std::string>& list) const;
    static bool isListedInAny(const std::string& name, const Lists& lists);

    std::vector<std::string> packageNames_;
    Lists direct_;
    Lists missing_;
    Lists indirect_;
};

}  // namespace analyzertest
