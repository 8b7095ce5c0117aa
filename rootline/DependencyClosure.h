#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "rootline/DependencyMap.h"

class DependencyAnalyzer;

// Appends to `list` the indirect dependencies of `packageName`, read from the
// analyzer's direct lists: a depth-first walk that, for every package it
// reaches below the starting one, appends that package's direct list before
// descending into it, visiting dependencies in the order of the direct lists
// and keeping one copy per path. It does not follow an edge between two
// packages that list each other. From a package that can reach a cycle of
// followed edges, the walk descends into each package at most once (the
// starting one counts as entered), so that it ends; it still appends a direct
// list wherever it would have without that rule.
//
// A package without a direct list raises std::out_of_range when the walk
// needs it; what was appended before stays.
void collectIndirectDependencies(std::string packageName, std::vector<std::string>& list,
                                 const DependencyAnalyzer& analyzer);

// Whether each package's direct list holds the other. A package without a
// direct list raises std::out_of_range.
bool areMutuallyDependent(std::string first, std::string second, const DependencyAnalyzer& analyzer);

// The walk of collectIndirectDependencies over a graph indexed once, so that
// the lists of every package cost time in proportion to their length. The
// direct lists must not change while this object lives.
class DependencyClosure {
public:
    explicit DependencyClosure(const DependencyMap& directLists);

    void append(const std::string& packageName, std::vector<std::string>& list);

private:
    // The target of an edge to a name that has no direct list.
    static constexpr std::size_t kUnlisted = SIZE_MAX;

    struct Edge {
        std::size_t target;
        bool followed;
        const std::string* name;
    };
    // A package being expanded and the next of its edges to look at.
    struct Frame {
        std::size_t package;
        std::size_t nextEdge;
    };

    void indexEdges();
    void markPackagesReachingCycles();
    void walk(std::size_t start, bool descendOnce, std::vector<std::string>& list);
    std::size_t edgesEnd(std::size_t package) const { return firstEdge_[package + 1]; }
    const DependencyMap& directLists_;
    // Packages are numbered in the order of the analyzer's direct-list map.
    std::unordered_map<std::string_view, std::size_t> numbers_;
    std::vector<const std::vector<std::string>*> listsByNumber_;
    // The edges of package p are edges_[firstEdge_[p], firstEdge_[p + 1]).
    std::vector<std::size_t> firstEdge_;
    std::vector<Edge> edges_;
    std::vector<bool> reachesCycle_;
    // entered_[p] == walkNumber_ when the current walk has descended into p.
    std::vector<std::size_t> entered_;
    std::size_t walkNumber_ = 0;
    std::vector<Frame> path_;
};
