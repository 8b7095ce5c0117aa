#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "rootline/DependencyMap.h"

// The indirect lists of packages, read from their direct lists: a
// depth-first walk that, for every package it reaches below the starting
// one, appends that package's direct list before descending into it,
// visiting dependencies in the order of the direct lists and keeping one
// copy per path. It does not follow an edge between two packages that list
// each other. From a package that can reach a cycle of followed edges, the
// walk descends into each package at most once (the starting one counts as
// entered), so that it ends; it still appends a direct list wherever it
// would have without that rule.
//
// The direct lists are indexed once. A list with one copy per path can be exponentially long in the number of
// packages, so nothing here builds one unless asked: its length, the names
// on it and whether a name is on any list cost time in proportion to the
// packages and edges the walk reaches, and the list itself time and memory
// in proportion to its length. The object keeps its own copy of the names.
//
// Only appendIndirect accepts direct lists that name packages without a
// list of their own; every other operation expects each listed name to have
// one, as after an analysis that found nothing missing.
class DependencyClosure {
public:
    // A length that does not fit is given as this one.
    static constexpr std::size_t kSaturated = SIZE_MAX;

    explicit DependencyClosure(const DependencyMap& directLists);

    // The sum of two lengths, or kSaturated when it does not fit.
    static std::size_t addLengths(std::size_t first, std::size_t second) {
        return first > kSaturated - second ? kSaturated : first + second;
    }

    // Appends the indirect list of `package` to `list`. A package without a
    // direct list raises std::out_of_range when the walk needs it; what was
    // appended before stays.
    void appendIndirect(const std::string& package, std::vector<std::string>& list) const;

    // How many names the indirect list of `package` holds, or kSaturated.
    std::size_t indirectLength(const std::string& package) const;

    // Assigns the indirect list of `package` to the indirectLength(package)
    // elements from `out` on; returns the position after them.
    std::vector<std::string>::iterator writeIndirect(const std::string& package,
                                                     std::vector<std::string>::iterator out) const;

    // Appends, in byte order and once each, the names on the indirect or the
    // direct list of `package`.
    void appendDistinct(const std::string& package, std::vector<std::string>& namesOut) const;

    // Whether `name` is on the indirect list of any package.
    bool isOnAnyIndirectList(const std::string& name) const;

private:
    // One edge of a direct list: the number of the name it holds, and
    // whether the walk follows it.
    struct Edge {
        std::size_t target;
        bool followed;
    };
    // A package being expanded and the next of its edges to look at.
    struct Frame {
        std::size_t package;
        std::size_t nextEdge;
    };

    void numberNames(const DependencyMap& directLists);
    void indexEdges(const DependencyMap& directLists);
    void markPackagesReachingCycles();
    void addUpListLengths(std::size_t package);
    std::size_t numberOf(const std::string& name) const;
    std::size_t packageNumber(const std::string& package) const;
    std::size_t edgesBegin(std::size_t package) const { return firstEdge_[package]; }
    std::size_t edgesEnd(std::size_t package) const { return firstEdge_[package + 1]; }
    std::size_t directLength(std::size_t package) const { return edgesEnd(package) - edgesBegin(package); }
    // The packages that followed edges lead to from `start`, each once.
    std::vector<std::size_t> reachedFrom(std::size_t start) const;
    template <typename Out>
    Out walk(std::size_t start, Out out) const;
    template <typename Out>
    Out copyDirectList(std::size_t package, Out out) const;

    // Every name that has a direct list or is on one, in byte order; a
    // name's number is its position here.
    std::vector<std::string> names_;
    std::vector<bool> listed_;
    // The edges of name n are edges_[firstEdge_[n], firstEdge_[n + 1]); a
    // name without a list has none.
    std::vector<std::size_t> firstEdge_;
    std::vector<Edge> edges_;
    std::vector<bool> reachesCycle_;
    // For a package that reaches no cycle, the length of its indirect list.
    std::vector<std::size_t> treeLength_;
    // For each package, how many names its followed edges add when the walk
    // enters it once.
    std::vector<std::size_t> addedOnEntry_;
    std::vector<bool> onIndirectList_;
};
