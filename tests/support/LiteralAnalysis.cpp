/*
 * Works out indirect dependencies, roots and cycle roots from the direct lists. The constructor
 * fills `indirect_` once by walking from each package, and the const queries then only read the
 * stored lists. Two packages that list each other form an edge that is never followed, which
 * shapes both the walk and the cycle search.
 */
#include "tests/support/LiteralAnalysis.h"

#include <algorithm>
#include <utility>

namespace analyzertest {

namespace {

bool contains(const std::vector<std::string>& list, const std::string& name) {
    return std::find(list.begin(), list.end(), name) != list.end();
}

}  // namespace

LiteralAnalysis::LiteralAnalysis(std::vector<std::string> packageNames, Lists direct, Lists missing)
    : packageNames_(std::move(packageNames)), direct_(std::move(direct)), missing_(std::move(missing)) {
    // With something missing, `indirect_` stays empty, so collectDependencies then raises
    // std::out_of_range.
    if (somethingMissing())
        return;
    for (const std::string& package : packageNames_) {
        // `entered` and the list are new for each package, so one walk never shortens another.
        std::set<std::string> entered{package};
        std::vector<std::string> list;
        walk(package, reachesCycle(package), entered, list);
        indirect_.emplace(package, list);
    }
}

// A package that lists itself also counts, so its edge to itself is not followed.
bool LiteralAnalysis::listsEachOther(const std::string& first, const std::string& second) const {
    return contains(direct_.at(first), second) && contains(direct_.at(second), first);
}

// The packages that one followed edge leads to from `package`.
std::set<std::string> LiteralAnalysis::followedFrom(const std::string& package) const {
    std::set<std::string> targets;
    for (const std::string& name : direct_.at(package)) {
        if (!listsEachOther(package, name))
            targets.insert(name);
    }
    return targets;
}

// Whether some package reachable from `package` (itself included) reaches
// itself again over followed edges.
bool LiteralAnalysis::reachesCycle(const std::string& package) const {
    // The start is not put into `seen` at first; finding it there means a path led back to it.
    const auto reachable = [this](const std::string& start) {
        std::set<std::string> seen;
        std::vector<std::string> pending{start};
        while (!pending.empty()) {
            const std::string from = pending.back();
            pending.pop_back();
            for (const std::string& to : followedFrom(from)) {
                if (seen.insert(to).second)
                    pending.push_back(to);
            }
        }
        return seen;
    };
    std::set<std::string> candidates = reachable(package);
    candidates.insert(package);
    return std::any_of(candidates.begin(), candidates.end(),
                       [&](const std::string& name) { return reachable(name).count(name) != 0; });
}

// Take A listing B, B listing C and C listing A, walked from A with `descendOnce`: B adds C, C
// adds A, and A adds B but is not entered again, giving C, A, B. Without the flag this recursion
// would not end.
void LiteralAnalysis::walk(const std::string& package, bool descendOnce, std::set<std::string>& entered,
                           std::vector<std::string>& list) const {
    for (const std::string& name : direct_.at(package)) {
        if (listsEachOther(name, package))
            continue;
        const std::vector<std::string>& names = direct_.at(name);
        // The names are added before the check below, so a package met again still contributes its
        // direct list, only without a further descent.
        list.insert(list.end(), names.begin(), names.end());
        if (descendOnce && !entered.insert(name).second)
            continue;
        walk(name, descendOnce, entered, list);
    }
}

bool LiteralAnalysis::isListedInAny(const std::string& name, const Lists& lists) {
    return std::any_of(lists.begin(), lists.end(), [&](const auto& entry) { return contains(entry.second, name); });
}

// Both outputs are replaced; the roots are handed out before the search for
// cycle roots, which may raise.
void LiteralAnalysis::findRoots(std::vector<std::string>& rootsOut, std::vector<std::string>& cycleRootsOut) const {
    // A root appears in no list, direct or indirect, not even its own.
    std::vector<std::string> roots;
    for (const std::string& package : packageNames_) {
        if (!isListedInAny(package, direct_) && !isListedInAny(package, indirect_))
            roots.push_back(package);
    }
    rootsOut = roots;
    std::vector<std::string> cycleRoots;
    for (const std::string& package : packageNames_) {
        bool candidate = true;
        for (const std::string& other : packageNames_) {
            if (other == package)
                continue;
            // A cycle root is in no indirect list, and every other package that lists it is listed
            // back. If A and B list only each other, neither is a root, the unfollowed edge leaves
            // the indirect lists empty, and both become cycle roots.
            if (isListedInAny(package, indirect_) ||
                (contains(direct_.at(other), package) && !contains(direct_.at(package), other))) {
                candidate = false;
                break;
            }
        }
        if (candidate && !contains(roots, package))
            cycleRoots.push_back(package);
    }
    cycleRootsOut = cycleRoots;
}

void LiteralAnalysis::collectDependencies(const std::string& package, std::vector<std::string>& dependenciesOut) const {
    const std::vector<std::string>& direct = direct_.at(package);
    // Both insertions go to the front, so the indirect names end up first: direct B, indirect C
    // and an output already holding X give C, B, X. Duplicates are kept.
    dependenciesOut.insert(dependenciesOut.begin(), direct.begin(), direct.end());
    const std::vector<std::string>& indirect = indirect_.at(package);
    dependenciesOut.insert(dependenciesOut.begin(), indirect.begin(), indirect.end());
}

}  // namespace analyzertest
