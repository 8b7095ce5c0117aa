#pragma once

#include <cstddef>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "rootline/DependencyClosure.h"
#include "rootline/DependencyMap.h"

// Analyzes the include dependencies between the packages of one directory.
// A package is a name whose header (name.h) and implementation file
// (name.cpp) lie in the directory; the headers that either file includes are
// its direct dependencies.
//
// Use: analyze(); then, if it returned true, reportMissingDependencies();
// otherwise findRoots() and the collect operations, as often as wanted.
// Asking about a package that has no entry raises std::out_of_range.
//
// A package's list keeps one copy of a dependency's direct list per include
// path, so it can be exponentially long in the number of packages (a ladder
// of diamonds doubles it with every rung). Nothing builds such a list until
// collectDependencies asks for it; everything else costs time in proportion
// to the packages and include edges.
class DependencyAnalyzer {
public:
    // The longest list collectDependencies builds: 2^28 names, several GiB
    // of strings. A longer one is refused with std::length_error.
    static constexpr std::size_t kMaxListLength = std::size_t{1} << 28;

    // An analyzer that builds lists of up to `maxListLength` names, and never
    // more than kMaxListLength. The include scanner's lines go to standard
    // error, or to `diagnostics`, which must outlive the analyzer.
    explicit DependencyAnalyzer(std::size_t maxListLength = kMaxListLength);
    explicit DependencyAnalyzer(std::ostream& diagnostics, std::size_t maxListLength = kMaxListLength);

    // Scans every package and, when every included name resolves to a listed
    // package whose header is among `directoryFiles`, indexes the direct
    // lists for the indirect ones. Returns true when something is missing.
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
    // the front of `dependenciesOut`. The length of that list is worked out
    // first: when it exceeds the analyzer's limit, std::length_error names
    // the package and the length, and `dependenciesOut` stays as it was;
    // nothing is allocated for the list.
    void collectDependencies(std::string package, std::vector<std::string>& dependenciesOut);

    // The distinct names of the list collectDependencies(package, ...) would
    // insert, in byte order, appended to namesOut; computed from what the walk
    // reaches, never from the repeat-keeping list. Raises std::out_of_range
    // for a package without a direct list (before appending anything), as
    // collectDependencies does, and for one without an indirect list (after
    // an analysis that found something missing), also before appending.
    void collectDistinctDependencies(std::string package, std::vector<std::string>& namesOut) const;

    // The direct dependencies of package (sorted, without repeats), appended
    // to namesOut; std::out_of_range for a package without a direct list.
    void collectDirectDependencies(std::string package, std::vector<std::string>& namesOut) const;

    // Every scanned package none of whose included names is missing, with
    // its direct dependencies: sorted, without repeats, without itself.
    const DependencyMap& directDependencies() const { return directDependencies_; }

    // Every scanned package with included names that are missing, with
    // those names: sorted, without repeats. Its resolved names are in no map.
    const DependencyMap& missingDependencies() const { return missingDependencies_; }

private:
    using NameSet = std::unordered_set<std::string_view>;

    void scanPackages();
    void findMissingDependencies(std::vector<std::string> includes, std::vector<std::string>& missing);
    struct CycleScan;

    // The indirect lists, or std::out_of_range about `package` when there are none.
    const DependencyClosure& indirectLists(const std::string& package) const;
    bool isIndirectlyListed(const std::string& name) const;
    void findCycleRoots();
    bool isCycleCandidate(const std::string& package, const CycleScan& scan) const;
    static NameSet namesListedIn(const DependencyMap& map);
    static bool isListedInAny(const std::string& name, const NameSet& listedNames);
    static bool listContains(const std::string& name, const std::string& package, const DependencyMap& map);

    std::size_t maxListLength_;
    std::ostream* diagnostics_;
    DependencyMap directDependencies_;
    // The indirect lists, produced on request; there after an analysis that
    // found nothing missing, for every package with a direct list.
    std::optional<DependencyClosure> indirectDependencies_;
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

// Appends to `list` the indirect dependencies of `packageName`, read from the
// analyzer's direct lists, as DependencyClosure::appendIndirect does.
void collectIndirectDependencies(std::string packageName, std::vector<std::string>& list,
                                 const DependencyAnalyzer& analyzer);

// Whether each package's direct list in the analyzer holds the other. A
// package without a direct list raises std::out_of_range.
bool areMutuallyDependent(std::string first, std::string second, const DependencyAnalyzer& analyzer);
