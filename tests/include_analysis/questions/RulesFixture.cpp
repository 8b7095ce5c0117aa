/*
 * Builds the small include graph that the rule and cycle tests judge, deriving the nodes from a
 * fixed list of directives so that a directive added to the list brings its own files along.
 */
#include "tests/include_analysis/questions/RulesFixture.h"

#include <set>
#include <utility>
#include <vector>

namespace analyzetool {

analyze::IncludeGraph layeredTreeGraph() {
    std::vector<analyze::Include> includes = {
        {"src/core/a.cpp", "src/core/a.h", {"src/core/a.cpp", 1}},
        {"src/core/a.cpp", "src/util/str.h", {"src/core/a.cpp", 2}},
        {"src/core/a.h", "src/util/str.h", {"src/core/a.h", 3}},
        {"src/core/a.h", "src/util/str.h", {"src/core/a.h", 6}},
        {"src/core/a.h", "vector", {"src/core/a.h", 4}},
        {"src/util/str.h", "src/ui/widget.h", {"src/util/str.h", 2}},
        {"src/ui/widget.h", "src/core/a.h", {"src/ui/widget.h", 5}},
        {"src/core/b.cpp", "src/ui/widget.h", {"src/core/b.cpp", 7}},
        {"src/core/b.cpp", "src/core/my file#1.h", {"src/core/b.cpp", 8}},
        {"src/core/my file#1.h", "src/ui/widget.h", {"src/core/my file#1.h", 1}},
    };
    // A file that stands in several directives gets one node, and the nodes come out sorted by
    // name.
    std::set<std::string> names;
    for (const analyze::Include& include : includes) {
        names.insert(include.from);
        // "vector" is the one external name here, so it stays an include target without a node of
        // its own. Another external name added to the list would need the same exception.
        if (include.to != "vector")
            names.insert(include.to);
    }
    std::vector<analyze::GraphNode> nodes;
    nodes.reserve(names.size());
    for (const std::string& name : names)
        nodes.push_back({name, analyze::NodeKind::file, {name}});
    return analyze::IncludeGraph(std::move(nodes), std::move(includes));
}

}  // namespace analyzetool
