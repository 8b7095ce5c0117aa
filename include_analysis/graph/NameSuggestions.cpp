/*
 * Suggests names for one that a graph lacks, in two passes over its nodes. The first collects
 * nodes with the same last path part, and if it finds one, the second never runs. The second
 * measures edit distances under a limit and sorts what is left by distance.
 */
#include "include_analysis/graph/NameSuggestions.h"

#include <algorithm>
#include <utility>

namespace analyze {

namespace {

std::string_view lastPart(std::string_view name) {
    const std::size_t slash = name.rfind('/');
    return slash == std::string_view::npos ? name : name.substr(slash + 1);
}

std::size_t difference(std::size_t left, std::size_t right) {
    return left > right ? left - right : right - left;
}

// The edits (insert, delete, replace a byte) that make `from` into `to`, or
// more than `limit` when that is all that matters.
std::size_t editDistance(std::string_view from, std::string_view to, std::size_t limit) {
    if (difference(from.size(), to.size()) > limit)
        return limit + 1;
    // One row of the distance table is kept: before a turn of the outer loop, row[c] is the cost
    // of making the bytes of `from` read so far into the first c bytes of `to`.
    std::vector<std::size_t> row(to.size() + 1);
    for (std::size_t column = 0; column <= to.size(); ++column)
        row[column] = column;
    for (std::size_t line = 1; line <= from.size(); ++line) {
        std::size_t diagonal = row[0];
        row[0] = line;
        std::size_t least = row[0];
        for (std::size_t column = 1; column <= to.size(); ++column) {
            const std::size_t above = row[column];
            row[column] =
                std::min({above + 1, row[column - 1] + 1, diagonal + (from[line - 1] == to[column - 1] ? 0 : 1)});
            diagonal = above;
            least = std::min(least, row[column]);
        }
        // A later row can't go below the least value of this one, so the result is already past
        // the limit.
        if (least > limit)
            return limit + 1;
    }
    return row[to.size()];
}

}  // namespace

std::vector<std::string> closestNames(const IncludeGraph& graph, std::string_view name, std::size_t most) {
    const std::string_view part = lastPart(name);
    std::vector<std::string> sameLastPart;
    for (const GraphNode& node : graph.nodes()) {
        if (sameLastPart.size() < most && lastPart(node.name) == part)
            sameLastPart.push_back(node.name);
    }
    if (!sameLastPart.empty())
        return sameLastPart;
    // A last part of 13 bytes allows 4 edits, one of 3 bytes allows 1; the floor of 1 keeps one
    // typo in a very short name findable.
    const std::size_t limit = std::max<std::size_t>(1, part.size() / 3);
    std::vector<std::pair<std::size_t, const std::string*>> near;
    for (const GraphNode& node : graph.nodes()) {
        const std::size_t distance =
            std::min(editDistance(name, node.name, limit), editDistance(part, lastPart(node.name), limit));
        if (distance <= limit)
            near.emplace_back(distance, &node.name);
    }
    // Nodes are in byte order already: a stable sort keeps it among equals.
    std::stable_sort(near.begin(), near.end(),
                     [](const auto& left, const auto& right) { return left.first < right.first; });
    std::vector<std::string> names;
    for (std::size_t index = 0; index < near.size() && index < most; ++index)
        names.push_back(*near[index].second);
    return names;
}

}  // namespace analyze
