#include "rootline/DependencyClosure.h"

#include <cstdint>

#include "rootline/DependencyAnalyzer.h"

void collectIndirectDependencies(std::string packageName, std::vector<std::string>& list,
                                 const DependencyAnalyzer& analyzer) {
    DependencyClosure(analyzer.directDependencies()).append(packageName, list);
}

bool areMutuallyDependent(std::string first, std::string second, const DependencyAnalyzer& analyzer) {
    return listEachOther(analyzer.directDependencies(), first, second);
}

DependencyClosure::DependencyClosure(const DependencyMap& directLists) : directLists_(directLists) {
    for (const auto& [name, directList] : directLists_) {
        numbers_.emplace(name, listsByNumber_.size());
        listsByNumber_.push_back(&directList);
    }
    indexEdges();
    markPackagesReachingCycles();
}

void DependencyClosure::indexEdges() {
    firstEdge_.reserve(listsByNumber_.size() + 1);
    for (const auto& [name, directList] : directLists_) {
        firstEdge_.push_back(edges_.size());
        for (const std::string& dependency : directList) {
            const auto number = numbers_.find(dependency);
            if (number == numbers_.end()) {
                edges_.push_back({kUnlisted, false, &dependency});
                continue;
            }
            edges_.push_back({number->second, !listEachOther(directLists_, name, dependency), &dependency});
        }
    }
    firstEdge_.push_back(edges_.size());
}

// A depth-first search over the followed edges: an edge back to a package on
// the current path closes a cycle, and every package on the path, as well as
// every package that reaches one of them, reaches that cycle.
void DependencyClosure::markPackagesReachingCycles() {
    enum class Mark : std::uint8_t { unvisited, onPath, done };
    std::vector<Mark> marks(listsByNumber_.size(), Mark::unvisited);
    reachesCycle_.assign(listsByNumber_.size(), false);
    for (std::size_t root = 0; root < listsByNumber_.size(); ++root) {
        if (marks[root] != Mark::unvisited)
            continue;
        marks[root] = Mark::onPath;
        path_.push_back({root, firstEdge_[root]});
        while (!path_.empty()) {
            Frame& top = path_.back();
            if (top.nextEdge == edgesEnd(top.package)) {
                marks[top.package] = Mark::done;
                const bool reaches = reachesCycle_[top.package];
                path_.pop_back();
                if (reaches && !path_.empty())
                    reachesCycle_[path_.back().package] = true;
                continue;
            }
            const Edge& edge = edges_[top.nextEdge++];
            if (!edge.followed)
                continue;
            if (marks[edge.target] == Mark::unvisited) {
                marks[edge.target] = Mark::onPath;
                path_.push_back({edge.target, firstEdge_[edge.target]});
            } else if (marks[edge.target] == Mark::onPath || reachesCycle_[edge.target]) {
                reachesCycle_[top.package] = true;
            }
        }
    }
}

void DependencyClosure::append(const std::string& packageName, std::vector<std::string>& list) {
    const auto number = numbers_.find(packageName);
    if (number == numbers_.end())
        raiseNoList("direct", packageName);
    walk(number->second, reachesCycle_[number->second], list);
}

void DependencyClosure::walk(std::size_t start, bool descendOnce, std::vector<std::string>& list) {
    if (descendOnce) {
        if (entered_.empty())
            entered_.assign(listsByNumber_.size(), 0);
        entered_[start] = ++walkNumber_;
    }
    path_.clear();
    path_.push_back({start, firstEdge_[start]});
    while (!path_.empty()) {
        Frame& top = path_.back();
        if (top.nextEdge == edgesEnd(top.package)) {
            path_.pop_back();
            continue;
        }
        const Edge& edge = edges_[top.nextEdge++];
        if (edge.target == kUnlisted)
            raiseNoList("direct", *edge.name);
        if (!edge.followed)
            continue;
        const std::vector<std::string>& dependencies = *listsByNumber_[edge.target];
        list.insert(list.end(), dependencies.begin(), dependencies.end());
        if (descendOnce) {
            if (entered_[edge.target] == walkNumber_)
                continue;
            entered_[edge.target] = walkNumber_;
        }
        path_.push_back({edge.target, firstEdge_[edge.target]});
    }
}
