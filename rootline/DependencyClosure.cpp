/*
 * Turns a map of direct lists into numbered names and edges, then answers questions about indirect
 * lists by following those numbers instead of comparing strings. The constructor's three passes
 * must keep their order: edge indexing needs the numbers and listed_ flags, and the cycle search
 * needs the edges. The queries only read the finished tables. indirectLength() and walk() have to
 * agree on how many names a list holds, because writeIndirect() fills a range that its caller
 * sized with the former.
 */
#include "rootline/DependencyClosure.h"

#include <algorithm>
#include <iterator>
#include <unordered_set>

namespace {

constexpr std::size_t kNoNumber = SIZE_MAX;

}  // namespace

DependencyClosure::DependencyClosure(const DependencyMap& directLists) {
    numberNames(directLists);
    indexEdges(directLists);
    markPackagesReachingCycles();
}

void DependencyClosure::numberNames(const DependencyMap& directLists) {
    for (const auto& [package, directList] : directLists) {
        names_.push_back(package);
        names_.insert(names_.end(), directList.begin(), directList.end());
    }
    std::sort(names_.begin(), names_.end());
    names_.erase(std::unique(names_.begin(), names_.end()), names_.end());
    // Names found only on lists stay false here; they have a number but no edges of their own.
    listed_.reserve(names_.size());
    for (const std::string& name : names_)
        listed_.push_back(directLists.count(name) != 0);
}

// Also finds the names on any indirect list: those on the direct list of a
// package that some followed edge leads to.
void DependencyClosure::indexEdges(const DependencyMap& directLists) {
    std::vector<bool> followedTo(names_.size(), false);
    firstEdge_.reserve(names_.size() + 1);
    // A merge of two sorted sequences: `entry` moves on only when its key matches, so the map has
    // to iterate in the same ascending order as names_.
    auto entry = directLists.begin();
    for (const std::string& name : names_) {
        // Pushed before the list is looked for, so a name without one gets an empty range.
        firstEdge_.push_back(edges_.size());
        if (entry == directLists.end() || entry->first != name)
            continue;
        for (const std::string& dependency : entry->second) {
            const std::size_t target = numberOf(dependency);
            // listed_ is tested first, so that listEachOther is asked only about names that have a
            // direct list.
            const bool followed = listed_[target] && !listEachOther(directLists, name, dependency);
            edges_.push_back({target, followed});
            if (followed)
                followedTo[target] = true;
        }
        ++entry;
    }
    // The closing entry lets edgesEnd() read firstEdge_[package + 1] for the last name too.
    firstEdge_.push_back(edges_.size());
    onIndirectList_.assign(names_.size(), false);
    // Needs a second pass, since a followed edge may lead to a name whose own edges were indexed
    // earlier or later.
    for (std::size_t package = 0; package < names_.size(); ++package) {
        if (!followedTo[package])
            continue;
        for (std::size_t edge = edgesBegin(package); edge < edgesEnd(package); ++edge)
            onIndirectList_[edges_[edge].target] = true;
    }
}

// A depth-first search over the followed edges: an edge back to a package on
// the current path closes a cycle, and every package on the path, as well as
// every package that reaches one of them, reaches that cycle. A package
// whose edges are all done and that reaches no cycle has only such packages
// below it, whose list lengths are known by then.
void DependencyClosure::markPackagesReachingCycles() {
    enum class Mark : std::uint8_t { unvisited, onPath, done };
    std::vector<Mark> marks(names_.size(), Mark::unvisited);
    reachesCycle_.assign(names_.size(), false);
    treeLength_.assign(names_.size(), 0);
    addedOnEntry_.assign(names_.size(), 0);
    std::vector<Frame> path;
    for (std::size_t root = 0; root < names_.size(); ++root) {
        if (marks[root] != Mark::unvisited)
            continue;
        marks[root] = Mark::onPath;
        path.push_back({root, edgesBegin(root)});
        while (!path.empty()) {
            // `top` refers into `path` and is invalid after a push or pop; hence the copy of the
            // package number below.
            Frame& top = path.back();
            if (top.nextEdge == edgesEnd(top.package)) {
                const std::size_t package = top.package;
                marks[package] = Mark::done;
                // By now every edge of the package has been looked at, so its reachesCycle_ flag
                // is final.
                addUpListLengths(package);
                path.pop_back();
                // Hands the flag to the package whose edge led here. With A to B, B to C, C to D
                // and D back to B, D is marked on seeing B on the path, and the pops then mark C,
                // B and A.
                if (reachesCycle_[package] && !path.empty())
                    reachesCycle_[path.back().package] = true;
                continue;
            }
            const Edge& edge = edges_[top.nextEdge++];
            if (!edge.followed)
                continue;
            if (marks[edge.target] == Mark::unvisited) {
                marks[edge.target] = Mark::onPath;
                path.push_back({edge.target, edgesBegin(edge.target)});
            } else if (marks[edge.target] == Mark::onPath || reachesCycle_[edge.target]) {
                reachesCycle_[top.package] = true;
            }
        }
    }
}

// Example: A lists B and C, both list D, D lists E, and E has an empty list. D gets 0, B and C get
// 1 + 0 = 1, and A gets (1 + 1) + (1 + 1) = 4, for D, E, D, E.
void DependencyClosure::addUpListLengths(std::size_t package) {
    for (std::size_t edge = edgesBegin(package); edge < edgesEnd(package); ++edge) {
        if (!edges_[edge].followed)
            continue;
        const std::size_t target = edges_[edge].target;
        addedOnEntry_[package] += directLength(target);
        if (!reachesCycle_[package])
            treeLength_[package] =
                addLengths(treeLength_[package], addLengths(directLength(target), treeLength_[target]));
    }
}

std::size_t DependencyClosure::numberOf(const std::string& name) const {
    const auto found = std::lower_bound(names_.begin(), names_.end(), name);
    if (found == names_.end() || *found != name)
        return kNoNumber;
    return static_cast<std::size_t>(found - names_.begin());
}

std::size_t DependencyClosure::packageNumber(const std::string& package) const {
    const std::size_t number = numberOf(package);
    // Covers both an unknown name and one that is merely on some list.
    if (number == kNoNumber || !listed_[number])
        raiseNoList("direct", package);
    return number;
}

void DependencyClosure::appendIndirect(const std::string& package, std::vector<std::string>& list) const {
    walk(packageNumber(package), std::back_inserter(list));
}

// Below a cycle the walk enters each package it reaches once, and every
// followed edge of an entered package adds the target's direct list.
std::size_t DependencyClosure::indirectLength(const std::string& package) const {
    const std::size_t start = packageNumber(package);
    if (!reachesCycle_[start])
        return treeLength_[start];
    std::size_t length = 0;
    std::vector<std::size_t> entered = reachedFrom(start);
    // The start is already among the reached packages when it lies on a cycle, and counting it
    // twice would make the length too large. For A to B, B to C and C to A, each package adds one
    // name, giving 3.
    if (std::find(entered.begin(), entered.end(), start) == entered.end())
        entered.push_back(start);
    for (const std::size_t reached : entered)
        length = addLengths(length, addedOnEntry_[reached]);
    return length;
}

std::vector<std::string>::iterator DependencyClosure::writeIndirect(const std::string& package,
                                                                    std::vector<std::string>::iterator out) const {
    return walk(packageNumber(package), out);
}

// Whatever the number of paths, the indirect list holds the direct list of
// every package a followed edge leads to, and nothing else.
void DependencyClosure::appendDistinct(const std::string& package, std::vector<std::string>& namesOut) const {
    const std::size_t start = packageNumber(package);
    std::vector<std::size_t> numbers;
    const auto addDirectList = [&](std::size_t listed) {
        for (std::size_t edge = edgesBegin(listed); edge < edgesEnd(listed); ++edge)
            numbers.push_back(edges_[edge].target);
    };
    addDirectList(start);
    for (const std::size_t reached : reachedFrom(start))
        addDirectList(reached);
    // Numbers follow the byte order of the names, so sorting them sorts the output without
    // comparing strings.
    std::sort(numbers.begin(), numbers.end());
    numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());
    for (const std::size_t number : numbers)
        namesOut.push_back(names_[number]);
}

bool DependencyClosure::isOnAnyIndirectList(const std::string& name) const {
    const std::size_t number = numberOf(name);
    return number != kNoNumber && onIndirectList_[number];
}

// `start` is not put in `seen`, so it appears in the result only if a followed edge leads back to
// it.
std::vector<std::size_t> DependencyClosure::reachedFrom(std::size_t start) const {
    std::unordered_set<std::size_t> seen;
    std::vector<std::size_t> reached;
    std::vector<std::size_t> pending{start};
    while (!pending.empty()) {
        const std::size_t from = pending.back();
        pending.pop_back();
        for (std::size_t edge = edgesBegin(from); edge < edgesEnd(from); ++edge) {
            const std::size_t target = edges_[edge].target;
            if (edges_[edge].followed && seen.insert(target).second) {
                reached.push_back(target);
                pending.push_back(target);
            }
        }
    }
    return reached;
}

template <typename Out>
Out DependencyClosure::walk(std::size_t start, Out out) const {
    const bool descendOnce = reachesCycle_[start];
    std::unordered_set<std::size_t> entered;
    if (descendOnce)
        entered.insert(start);
    std::vector<Frame> path{{start, edgesBegin(start)}};
    while (!path.empty()) {
        Frame& top = path.back();
        if (top.nextEdge == edgesEnd(top.package)) {
            path.pop_back();
            continue;
        }
        // Advanced before descending, so that the frame resumes at its next edge.
        const Edge& edge = edges_[top.nextEdge++];
        // Must precede the test of `followed`: an edge to a name without a list is never followed
        // and would otherwise be skipped silently.
        if (!listed_[edge.target])
            raiseNoList("direct", names_[edge.target]);
        if (!edge.followed)
            continue;
        // Copied before the `entered` test, so a package met again still contributes its list, as
        // addedOnEntry_ counts it.
        out = copyDirectList(edge.target, out);
        if (descendOnce && !entered.insert(edge.target).second)
            continue;
        // May reallocate `path`, so `top` must not be used after this.
        path.push_back({edge.target, edgesBegin(edge.target)});
    }
    return out;
}

template <typename Out>
Out DependencyClosure::copyDirectList(std::size_t package, Out out) const {
    for (std::size_t edge = edgesBegin(package); edge < edgesEnd(package); ++edge) {
        *out = names_[edges_[edge].target];
        ++out;
    }
    return out;
}
