/*
 * Answers cycle, path and reachability questions on a dependency graph, with loops and explicit
 * stacks or queues in place of recursion. ComponentSearch gathers the cycles in one depth-first
 * pass, shortestChain walks breadth first and rebuilds its path from predecessor links, and
 * reachableFrom collects nodes in any order and sorts them at the end. Nodes are indices below the
 * graph's size, and callers must pass valid ones.
 */
#include "tools/analyze/GraphQueries.h"

#include <algorithm>
#include <deque>
#include <limits>

namespace analyze {

namespace {

constexpr std::size_t kUnseen = std::numeric_limits<std::size_t>::max();

// Tarjan's algorithm with a stack of its own instead of recursion, so that a
// long chain of includes cannot exhaust the call stack.
class ComponentSearch {
public:
    explicit ComponentSearch(const DependencyGraph& graph)
        : graph_(graph), order_(graph.size(), kUnseen), lowest_(graph.size()), onStack_(graph.size(), false) {}

    // Meant for one call per object: the result is moved out and the visit marks stay set. The
    // groups share no node, so sorting them compares just their first members.
    std::vector<Nodes> groups() {
        for (std::size_t node = 0; node < graph_.size(); ++node) {
            if (order_[node] == kUnseen)
                searchFrom(node);
        }
        std::sort(groups_.begin(), groups_.end());
        return std::move(groups_);
    }

private:
    // Stands in for a recursive call: the node being visited and the position of the next
    // dependency to look at.
    struct Frame {
        std::size_t node;
        std::size_t nextEdge;
    };

    void searchFrom(std::size_t start) {
        std::vector<Frame> frames;
        enter(start, frames);
        while (!frames.empty()) {
            Frame& frame = frames.back();
            const Nodes& dependencies = graph_.dependencies(frame.node);
            if (frame.nextEdge < dependencies.size()) {
                // The position advances before enter runs, because enter may reallocate the frames
                // and leave the reference dangling; nothing uses it after that call.
                const std::size_t next = dependencies[frame.nextEdge++];
                if (order_[next] == kUnseen)
                    enter(next, frames);
                else if (onStack_[next])
                    lowest_[frame.node] = std::min(lowest_[frame.node], order_[next]);
                continue;
            }
            const std::size_t node = frame.node;
            frames.pop_back();
            if (!frames.empty())
                lowest_[frames.back().node] = std::min(lowest_[frames.back().node], lowest_[node]);
            // No node below reaches further back, so this one is its component's root. With 0 to 1
            // to 2 to 0, the edge back to 0 gives 2 the value 0, which passes up through 1; only 0
            // matches its own order, and all three are taken together.
            if (lowest_[node] == order_[node])
                takeComponent(node);
        }
    }

    void enter(std::size_t node, std::vector<Frame>& frames) {
        order_[node] = lowest_[node] = counter_++;
        stack_.push_back(node);
        onStack_[node] = true;
        frames.push_back({node, 0});
    }

    void takeComponent(std::size_t root) {
        Nodes component;
        std::size_t member = kUnseen;
        do {
            member = stack_.back();
            stack_.pop_back();
            onStack_[member] = false;
            component.push_back(member);
        } while (member != root);
        // Single nodes are dropped, even one that depends on itself.
        if (component.size() > 1) {
            std::sort(component.begin(), component.end());
            groups_.push_back(std::move(component));
        }
    }

    const DependencyGraph& graph_;
    std::vector<std::size_t> order_;
    std::vector<std::size_t> lowest_;
    std::vector<bool> onStack_;
    Nodes stack_;
    std::size_t counter_ = 0;
    std::vector<Nodes> groups_;
};

// Needs `to` to have been reached. It is added before the walk back starts, so a cycle works too:
// for 0 to 1 to 0 the links give 0, 1, 0.
Nodes chainEndingAt(std::size_t from, std::size_t to, const std::vector<std::size_t>& reachedFrom) {
    Nodes chain{to};
    for (std::size_t node = reachedFrom[to]; node != from; node = reachedFrom[node])
        chain.push_back(node);
    chain.push_back(from);
    std::reverse(chain.begin(), chain.end());
    return chain;
}

}  // namespace

std::vector<Nodes> cycleGroups(const DependencyGraph& graph) {
    return ComponentSearch(graph).groups();
}

// Breadth first from the dependencies of `from`; `from` itself counts as
// reached only when a chain comes back to it.
Nodes shortestChain(const DependencyGraph& graph, std::size_t from, std::size_t to) {
    // Serves as both the visited mark and the link back. The first link set is on a shortest path,
    // so it is never overwritten.
    std::vector<std::size_t> reachedFrom(graph.size(), kUnseen);
    std::deque<std::size_t> queue{from};
    while (!queue.empty()) {
        const std::size_t node = queue.front();
        queue.pop_front();
        for (const std::size_t next : graph.dependencies(node)) {
            if (reachedFrom[next] != kUnseen)
                continue;
            reachedFrom[next] = node;
            if (next == to)
                return chainEndingAt(from, to, reachedFrom);
            queue.push_back(next);
        }
    }
    return {};
}

Nodes reachableFrom(const DependencyGraph& graph, std::size_t node) {
    // The start is left unmarked, so it enters the result only if some dependency leads back to
    // it.
    std::vector<bool> reached(graph.size(), false);
    Nodes pending{node};
    Nodes found;
    while (!pending.empty()) {
        const std::size_t from = pending.back();
        pending.pop_back();
        for (const std::size_t next : graph.dependencies(from)) {
            if (reached[next])
                continue;
            reached[next] = true;
            found.push_back(next);
            pending.push_back(next);
        }
    }
    std::sort(found.begin(), found.end());
    return found;
}

}  // namespace analyze
