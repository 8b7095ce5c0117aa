#include "rootline/DependencyAnalyzer.h"

#include <algorithm>
#include <cassert>
#include <cstddef>
#include <iostream>
#include <stdexcept>
#include <unordered_map>
#include <utility>

#include "rootline/DependencyClosure.h"
#include "rootline/IncludeScanner.h"

namespace {

constexpr std::size_t kNowhere = static_cast<std::size_t>(-1);

// Positions in a list of names where a condition holds: the first one, and
// the first one whose name differs from the name at the first, so that the
// first position "other than name N" is found in constant time for any N.
class FirstPositions {
public:
    template <typename Condition>
    FirstPositions(const std::vector<std::string>& names, Condition holds) : names_(names) {
        for (std::size_t position = 0; position < names.size() && second_ == kNowhere; ++position) {
            if (!holds(names[position]))
                continue;
            if (first_ == kNowhere)
                first_ = position;
            else if (names[position] != names[first_])
                second_ = position;
        }
    }

    // The first position where the condition holds and the name is not `name`.
    std::size_t firstOtherThan(const std::string& name) const {
        if (first_ == kNowhere || names_[first_] != name)
            return first_;
        return second_;
    }

private:
    const std::vector<std::string>& names_;
    std::size_t first_ = kNowhere;
    std::size_t second_ = kNowhere;
};

}  // namespace

// What the search for cycle roots needs about the package order, gathered
// once for all packages.
struct DependencyAnalyzer::CycleScan {
    CycleScan(const std::vector<std::string>& names, const DependencyMap& direct, const DependencyMap& missing)
        : otherNames(names, [](const std::string&) { return true; }),
          // Every analyzed package has either a direct list or missing names.
          namesWithoutDirectList(names, [&missing](const std::string& name) { return missing.count(name) != 0; }) {
        for (std::size_t position = 0; position < names.size(); ++position) {
            const auto entry = direct.find(names[position]);
            if (entry == direct.end())
                continue;
            for (const std::string& dependency : entry->second)
                dependents[dependency].push_back(position);
        }
    }

    FirstPositions otherNames;
    FirstPositions namesWithoutDirectList;
    // For each name, the positions of the packages whose direct lists hold it.
    std::unordered_map<std::string_view, std::vector<std::size_t>> dependents;
};

DependencyAnalyzer::DependencyAnalyzer(std::size_t maxListLength) : DependencyAnalyzer(std::cerr, maxListLength) {}

DependencyAnalyzer::DependencyAnalyzer(std::ostream& diagnostics, std::size_t maxListLength)
    : maxListLength_(std::min(maxListLength, kMaxListLength)), diagnostics_(&diagnostics) {}

bool DependencyAnalyzer::analyze(std::string newDirectory, std::vector<std::string> newPackageNames,
                                 std::vector<std::string> newDirectoryFiles) {
    *this = DependencyAnalyzer(*diagnostics_, maxListLength_);
    directory_ = std::move(newDirectory);
    packageNames_ = std::move(newPackageNames);
    directoryFiles_ = std::move(newDirectoryFiles);
    packageNameSet_.insert(packageNames_.begin(), packageNames_.end());
    directoryFileSet_.insert(directoryFiles_.begin(), directoryFiles_.end());

    scanPackages();
    if (!missingDependencies_.empty())
        return true;
    indirectDependencies_.emplace(directDependencies_);
    return false;
}

void DependencyAnalyzer::scanPackages() {
    for (const std::string& name : packageNames_) {
        std::vector<std::string> includes;
        scanIncludes(includes, directory_ + "\\" + name + ".h", name, *diagnostics_);
        scanIncludes(includes, directory_ + "\\" + name + ".cpp", name, *diagnostics_);
        std::sort(includes.begin(), includes.end());
        includes.erase(std::unique(includes.begin(), includes.end()), includes.end());
        includes.erase(std::remove(includes.begin(), includes.end(), name), includes.end());

        std::vector<std::string> missing;
        findMissingDependencies(includes, missing);
        if (missing.empty())
            directDependencies_.emplace(name, std::move(includes));
        else
            missingDependencies_.emplace(name, std::move(missing));
    }
}

void DependencyAnalyzer::findMissingDependencies(std::vector<std::string> includes, std::vector<std::string>& missing) {
    for (std::string& name : includes) {
        if (packageNameSet_.count(name) == 0 || directoryFileSet_.count(name + ".h") == 0)
            missing.push_back(std::move(name));
    }
}

void DependencyAnalyzer::reportMissingDependencies(std::iostream* stream) {
    for (const auto& [package, missing] : missingDependencies_) {
        *stream << "The package whose direct dependency(s) files can not be found in the directory: " << package
                << std::endl;
        for (const std::string& name : missing)
            *stream << "Package missing:\n" << name << std::endl;
    }
}

void DependencyAnalyzer::findRoots(std::vector<std::string>& rootsOut, std::vector<std::string>& cycleRootsOut) {
    rootPackages_.clear();
    cycleRoots_.clear();
    const NameSet directlyListed = namesListedIn(directDependencies_);
    for (const std::string& name : packageNames_) {
        if (!isListedInAny(name, directlyListed) && !isIndirectlyListed(name))
            rootPackages_.push_back(name);
    }
    rootsOut = rootPackages_;
    findCycleRoots();
    cycleRootsOut = cycleRoots_;
}

bool DependencyAnalyzer::isIndirectlyListed(const std::string& name) const {
    return indirectDependencies_ && indirectDependencies_->isOnAnyIndirectList(name);
}

void DependencyAnalyzer::findCycleRoots() {
    const CycleScan scan(packageNames_, directDependencies_, missingDependencies_);
    const NameSet roots(rootPackages_.begin(), rootPackages_.end());
    for (const std::string& name : packageNames_) {
        if (isCycleCandidate(name, scan) && roots.count(name) == 0)
            cycleRoots_.push_back(name);
    }
}

// Goes through the other packages in package order, as a check of each one
// against `package` would, but looks only at the packages that depend on it
// and at the first one without a direct list, where such a check raises.
bool DependencyAnalyzer::isCycleCandidate(const std::string& package, const CycleScan& scan) const {
    // The indirect test is made at the first other package, if there is one.
    if (scan.otherNames.firstOtherThan(package) == kNowhere)
        return true;
    if (isIndirectlyListed(package))
        return false;
    const std::size_t unlistedAt = scan.namesWithoutDirectList.firstOtherThan(package);
    const auto dependents = scan.dependents.find(package);
    if (dependents != scan.dependents.end()) {
        for (const std::size_t position : dependents->second) {
            if (position > unlistedAt)
                break;
            const std::string& dependent = packageNames_[position];
            // A one-way dependent disqualifies; this lookup raises when
            // `package` has no direct list.
            if (dependent != package && !listContains(dependent, package, directDependencies_))
                return false;
        }
    }
    // Checking `package` against that package needs its direct list.
    if (unlistedAt != kNowhere)
        raiseNoList("direct", packageNames_[unlistedAt]);
    return true;
}

DependencyAnalyzer::NameSet DependencyAnalyzer::namesListedIn(const DependencyMap& map) {
    NameSet names;
    for (const auto& entry : map)
        names.insert(entry.second.begin(), entry.second.end());
    return names;
}

bool DependencyAnalyzer::isListedInAny(const std::string& name, const NameSet& listedNames) {
    return listedNames.count(name) != 0;
}

bool DependencyAnalyzer::listContains(const std::string& name, const std::string& package, const DependencyMap& map) {
    const std::vector<std::string>& list = directListOf(map, package);
    return std::find(list.begin(), list.end(), name) != list.end();
}

namespace {

std::string lengthText(std::size_t length) {
    if (length == DependencyClosure::kSaturated)
        return "more than " + std::to_string(length - 1);
    return std::to_string(length);
}

}  // namespace

// The direct list is inserted before the indirect one is looked up, so that
// a package without an indirect list leaves its direct list in front.
void DependencyAnalyzer::collectDependencies(std::string package, std::vector<std::string>& dependenciesOut) {
    const std::vector<std::string>& direct = directListOf(directDependencies_, package);
    if (!indirectDependencies_) {
        dependenciesOut.insert(dependenciesOut.begin(), direct.begin(), direct.end());
        raiseNoList("indirect", package);
    }
    const std::size_t indirectLength = indirectDependencies_->indirectLength(package);
    const std::size_t length = DependencyClosure::addLengths(indirectLength, direct.size());
    if (length > maxListLength_)
        throw std::length_error("the dependency list of package \"" + package + "\" would hold " + lengthText(length) +
                                " names, more than the " + std::to_string(maxListLength_) + " a list may hold");
    const auto front = dependenciesOut.insert(dependenciesOut.begin(), length, std::string());
    const auto directFront = indirectDependencies_->writeIndirect(package, front);
    assert(directFront - front == static_cast<std::ptrdiff_t>(indirectLength));
    std::copy(direct.begin(), direct.end(), directFront);
}

// The package name arrives as the caller's copy, like every string argument here.
// cppcheck-suppress passedByValue
void DependencyAnalyzer::collectDistinctDependencies(std::string package, std::vector<std::string>& namesOut) const {
    indirectLists(package).appendDistinct(package, namesOut);
}

// cppcheck-suppress passedByValue
void DependencyAnalyzer::collectDirectDependencies(std::string package, std::vector<std::string>& namesOut) const {
    const std::vector<std::string>& direct = directListOf(directDependencies_, package);
    namesOut.insert(namesOut.end(), direct.begin(), direct.end());
}

// Once there, the indirect lists raise for a package without a direct list.
const DependencyClosure& DependencyAnalyzer::indirectLists(const std::string& package) const {
    if (!indirectDependencies_)
        raiseNoList(directDependencies_.count(package) == 0 ? "direct" : "indirect", package);
    return *indirectDependencies_;
}

// The names arrive as the caller's copies, like every string argument here.
// cppcheck-suppress passedByValue
void collectIndirectDependencies(std::string packageName, std::vector<std::string>& list,
                                 const DependencyAnalyzer& analyzer) {
    DependencyClosure(analyzer.directDependencies()).appendIndirect(packageName, list);
}

// cppcheck-suppress passedByValue
bool areMutuallyDependent(std::string first, std::string second, const DependencyAnalyzer& analyzer) {
    return listEachOther(analyzer.directDependencies(), first, second);
}
