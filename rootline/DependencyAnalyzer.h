#pragma once

#include <iosfwd>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "rootline/DependencyMap.h"

// Analyzes the include dependencies between the packages of one directory.
// A package is a name whose header (name.h) and implementation file
// (name.cpp) lie in the directory; the headers that either file includes are
// its direct dependencies.
//
// Use: analyze(); then, if it returned true, reportMissingDependencies();
// otherwise findRoots() and collectDependencies(), as often as wanted.
// Asking about a package that has no entry raises std::out_of_range.
class DependencyAnalyzer {
public:
    // Scans every package and, when every included name resolves to a listed
    // package whose header is among `directoryFiles`, builds every package's
    // indirect dependency list. Returns true when something is missing.
    // Whatever an earlier call recorded is dropped first.
    bool analyze(std::string directory, std::vector<std::string> packageNames, std::vector<std::string> directoryFiles);

    // Writes, in ascending package order, each package that includes
    // something missing, followed by the missing names.
    void reportMissingDependencies(std::iostream* stream);

    // Replaces `rootsOut` with the packages on which no package depends, and
    // `cycleRootsOut` with the entry points of mutually dependent groups that
    // nothing else reaches, both in the order of the package names.
    void findRoots(std::vector<std::string>& rootsOut, std::vector<std::string>& cycleRootsOut);

    // Inserts the indirect and then the direct dependencies of `package` at
    // the front of `dependenciesOut`.
    void collectDependencies(std::string package, std::vector<std::string>& dependenciesOut);

    // Every scanned package none of whose included names is missing, with
    // its direct dependencies: sorted, without repeats, without itself.
    const DependencyMap& directDependencies() const { return directDependencies_; }

private:
    using NameSet = std::unordered_set<std::string_view>;

    void scanPackages();
    void findMissingDependencies(std::vector<std::string> includes, std::vector<std::string>& missing);
    struct CycleScan;

    void findCycleRoots(const NameSet& indirectlyListed);
    bool isCycleCandidate(const std::string& package, const CycleScan& scan) const;
    static NameSet namesListedIn(const DependencyMap& map);
    static bool isListedInAny(const std::string& name, const NameSet& listedNames);
    static bool listContains(const std::string& name, const std::string& package, const DependencyMap& map);

    DependencyMap directDependencies_;
    DependencyMap indirectDependencies_;
    DependencyMap missingDependencies_;
    std::vector<std::string> cycleRoots_;
    std::string directory_;
    std::vector<std::string> packageNames_;
    std::vector<std::string> rootPackages_;
    std::vector<std::string> directoryFiles_;
    // The two name lists as sets, for resolving included names.
    std::unordered_set<std::string> packageNameSet_;
    std::unordered_set<std::string> directoryFileSet_;
};
