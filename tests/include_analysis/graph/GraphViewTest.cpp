// The parts of a big include graph that a picture shows.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "include_analysis/graph/GraphView.h"
#include "tests/include_analysis/graph/GraphFixture.h"
#include "tests/support/CaseName.h"

namespace {

using analyze::IncludeGraph;
using graphtest::graphOf;
using graphtest::includesOf;

// Ids run from 0 to size() - 1 without gaps, so counting up visits each node once. The expected
// strings in the cases must therefore list names in id order, which is byte order, and not in the
// order of kTree.
std::string allNames(const IncludeGraph& graph) {
    analyze::Nodes all;
    for (analyze::NodeId node = 0; node < graph.size(); ++node)
        all.push_back(node);
    return graphtest::namesOf(graph, all);
}

// x > a > b > c > d, y > b; e stands apart, and c includes b back.
const char* const kTree = "a b c d e x y";
// b>c and c>b close a cycle, so the walk has to end on nodes it has already met.
const char* const kIncludes = "x>a a>b b>c c>d y>b c>b";

struct FocusCase {
    const char* name;
    std::string center;
    std::size_t depth;
    std::string nodes;
    std::string includes;
};

class NeighbourhoodTest : public ::testing::TestWithParam<FocusCase> {};

TEST_P(NeighbourhoodTest, KeepsWhatLiesWithinTheDepthBothWays) {
    const IncludeGraph graph = graphOf(kTree, kIncludes);
    // The result of find is dereferenced unchecked, so each center must be a name from kTree.
    const IncludeGraph view = analyze::neighbourhood(graph, *graph.find(GetParam().center), GetParam().depth);
    EXPECT_EQ(allNames(view), GetParam().nodes);
    EXPECT_EQ(includesOf(view), GetParam().includes);
}

// From b at depth 1, a and y include it and c is its dependency, while x and d lie two steps off.
// An include survives when both its ends do: x>a goes with x although a stays, and c>b stays
// beside b>c.
INSTANTIATE_TEST_SUITE_P(Centres, NeighbourhoodTest,
                         ::testing::Values(FocusCase{"DepthOne", "b", 1, "a b c y", "a>b b>c c>b y>b"},
                                           FocusCase{"DepthTwo", "b", 2, "a b c d x y", "a>b b>c c>b c>d x>a y>b"},
                                           FocusCase{"DepthZeroIsTheNode", "b", 0, "b", ""},
                                           // Up from a, then down again, is not within reach: y is not a's neighbour.
                                           FocusCase{"NotSideways", "a", 2, "a b c x", "a>b b>c c>b x>a"},
                                           FocusCase{"Alone", "e", 3, "e", ""}),
                         testsupport::caseName<FocusCase>);

TEST(ExcludingTest, LeavesOutMatchingNodesAndTheirIncludes) {
    const IncludeGraph graph = graphOf("src/a.h src/b.h tests/t.cpp tests/sub/u.cpp",
                                       "tests/t.cpp>src/a.h tests/sub/u.cpp>src/b.h src/a.h>src/b.h "
                                       "src/a.h>vector src/b.h>string.h");
    // The first pattern has to reach tests/sub/u.cpp as well, and the second matches an external
    // name. vector matches neither and stays.
    const IncludeGraph view = analyze::excluding(graph, {analyze::Glob("tests/**"), analyze::Glob("string.h")});
    ASSERT_EQ(allNames(view), "src/a.h src/b.h vector");
    EXPECT_EQ(includesOf(view), "src/a.h>src/b.h src/a.h>vector");
    EXPECT_EQ(view.kind(*view.find("vector")), analyze::NodeKind::external);
    const auto sites = view.edgesBetween(*view.find("src/a.h"), *view.find("src/b.h"));
    ASSERT_EQ(sites.size(), 1U);
    // graphOf numbers the pairs from 1, and src/a.h>src/b.h is the third, so the site must come
    // through the renumbering of nodes unchanged.
    EXPECT_EQ(sites[0]->site.line, 3U);
    EXPECT_EQ(analyze::excluding(graph, {}).edges().size(), graph.edges().size());
}

}  // namespace
