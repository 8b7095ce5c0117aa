// The include graph as its builders hand it nodes and directives, and its
// coarser forms.

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "include_analysis/graph/IncludeGraph.h"
#include "tests/include_analysis/graph/GraphFixture.h"
#include "tests/support/CaseName.h"

namespace {

using analyze::Granularity;
using analyze::IncludeGraph;
using analyze::NodeKind;
using graphtest::graphOf;
using graphtest::includesOf;
using graphtest::namesOf;

// A name that occurs in an include but not among the nodes still gets a node, whether it stands at
// the included end or the including one.
TEST(IncludeGraphTest, NumbersNodesInByteOrderAndMakesUnknownNamesExternal) {
    // "\xc3\xa9" sorts after every ASCII name, "B" before "a".
    const IncludeGraph graph = graphOf("b a \xc3\xa9", "a>vector b>B \xc3\xa9>a");
    ASSERT_EQ(graph.size(), 5U);
    // Ids follow the sorted names, so 0 to 4 spell out the order. Bytes must compare as unsigned:
    // as a signed char, \xc3 would be negative and come before "B".
    EXPECT_EQ(namesOf(graph, {0, 1, 2, 3, 4}), "B a b vector \xc3\xa9");
    EXPECT_EQ(graph.kind(*graph.find("a")), NodeKind::file);
    EXPECT_EQ(graph.kind(*graph.find("vector")), NodeKind::external);
    EXPECT_EQ(graph.kind(*graph.find("B")), NodeKind::external);
    EXPECT_TRUE(graph.files(*graph.find("vector")).empty());
    EXPECT_FALSE(graph.find("c").has_value());

    const IncludeGraph fromUnknown = graphOf("a", "generated>a");
    EXPECT_EQ(fromUnknown.kind(*fromUnknown.find("generated")), NodeKind::external);
}

// Repeated pairs count once among the neighbours but stay separate in edges(): a>d is written
// twice, so a has two dependencies while all six directives remain.
TEST(IncludeGraphTest, ListsDistinctNeighboursInByteOrder) {
    const IncludeGraph graph = graphOf("a b c d", "a>d a>b a>d c>a b>a d>d");
    const analyze::NodeId a = *graph.find("a");
    EXPECT_EQ(namesOf(graph, graph.dependencies(a)), "b d");
    EXPECT_EQ(namesOf(graph, graph.dependents(a)), "b c");
    // d>d makes d its own dependent, since a self include that is given directly is kept.
    EXPECT_EQ(namesOf(graph, graph.dependents(*graph.find("d"))), "a d");
    EXPECT_EQ(graph.edges().size(), 6U);
}

TEST(IncludeGraphTest, KeepsEveryDirectiveSortedWithItsSite) {
    std::vector<analyze::Include> includes{{"a", "b", {"a.cpp", 9, true}},
                                           {"a", "b", {"a.cpp", 3, false}},
                                           {"a", "b", {"a.h", 1, false}},
                                           {"c", "a", {"c.h", 2, false}},
                                           {"a", "a", {"a.h", 5, false}}};
    const IncludeGraph graph({{"a", NodeKind::file, {}}, {"b", NodeKind::file, {}}, {"c", NodeKind::file, {}}},
                             includes);
    std::vector<std::string> order;
    for (const IncludeGraph::Edge& edge : graph.edges())
        order.push_back(graph.name(edge.from) + ">" + graph.name(edge.to) + "@" + edge.site.file + ":" +
                        std::to_string(edge.site.line));
    // Edges sort by including node, then included node, then site file, then line. That is why
    // a.cpp:9 comes before a.h:1, and a>a comes before a>b although it was given last.
    EXPECT_EQ(order, (std::vector<std::string>{"a>a@a.h:5", "a>b@a.cpp:3", "a>b@a.cpp:9", "a>b@a.h:1", "c>a@c.h:2"}));

    const auto between = graph.edgesBetween(*graph.find("a"), *graph.find("b"));
    ASSERT_EQ(between.size(), 3U);
    EXPECT_EQ(between[0]->site.line, 3U);
    EXPECT_TRUE(between[1]->site.conditional);
    EXPECT_TRUE(graph.edgesBetween(*graph.find("b"), *graph.find("a")).empty());
    // Three directives lead to b and one back to a itself, which makes four.
    EXPECT_EQ(graph.edgesFrom(*graph.find("a")).size(), 4U);
    EXPECT_EQ(graph.edgesFrom(*graph.find("b")).size(), 0U);
}

// The first entry decides the kind, and the files of the later one are appended in the order
// given. They are not sorted here, or a.cpp would come before a.h.
TEST(IncludeGraphTest, JoinsANameGivenTwice) {
    const IncludeGraph graph({{"a", NodeKind::header, {"a.h"}}, {"a", NodeKind::package, {"a.cpp"}}}, {});
    ASSERT_EQ(graph.size(), 1U);
    EXPECT_EQ(graph.kind(0), NodeKind::header);
    EXPECT_EQ(graph.files(0), (std::vector<std::string>{"a.h", "a.cpp"}));
}

TEST(IncludeGraphTest, NamesEveryKind) {
    const std::vector<std::string> names{analyze::kindName(NodeKind::package),   analyze::kindName(NodeKind::header),
                                         analyze::kindName(NodeKind::file),      analyze::kindName(NodeKind::component),
                                         analyze::kindName(NodeKind::directory), analyze::kindName(NodeKind::external)};
    EXPECT_EQ(names, (std::vector<std::string>{"package", "header", "file", "component", "directory", "external"}));
}

// One file name and the node name it must get at the given granularity.
struct NameCase {
    const char* name;
    std::string file;
    Granularity granularity;
    std::string joined;
};

class AggregateNameTest : public ::testing::TestWithParam<NameCase> {};

TEST_P(AggregateNameTest, NamesTheNodeThatHoldsTheFile) {
    EXPECT_EQ(analyze::aggregateName(GetParam().file, GetParam().granularity), GetParam().joined);
}

// A component drops the last ending of the last path part, so lib/token.test.cpp gives
// lib/token.test, while a dot in a folder or at the start of the file name ends nothing. The "./"
// is put before a result that both starts with '<' and ends with '>'. The joined name is what
// counts: <stdio.h> as a component becomes <stdio, which no longer ends in '>' and needs no
// prefix, while <vector>/x.h as a directory becomes <vector> and does.
INSTANTIATE_TEST_SUITE_P(
    Files, AggregateNameTest,
    ::testing::Values(NameCase{"FileItself", "lib/token.h", Granularity::file, "lib/token.h"},
                      NameCase{"ComponentStem", "lib/token.cpp", Granularity::component, "lib/token"},
                      NameCase{"ComponentLastEndingOnly", "lib/token.test.cpp", Granularity::component,
                               "lib/token.test"},
                      NameCase{"ComponentNoEnding", "lib/vector", Granularity::component, "lib/vector"},
                      NameCase{"ComponentDotInFolder", "lib.d/token", Granularity::component, "lib.d/token"},
                      NameCase{"ComponentLeadingDot", "lib/.config", Granularity::component, "lib/.config"},
                      NameCase{"ComponentAtTop", "main.cpp", Granularity::component, "main"},
                      NameCase{"DirectoryOfFile", "lib/sub/token.h", Granularity::directory, "lib/sub"},
                      NameCase{"DirectoryAtTop", "main.cpp", Granularity::directory, "."},
                      // Never an external name's form.
                      NameCase{"FileLikeAnExternalName", "<stdio.h>", Granularity::file, "./<stdio.h>"},
                      NameCase{"FileInFoldersLikeAnExternalName", "<sys/io.h>", Granularity::file, "./<sys/io.h>"},
                      NameCase{"ComponentLikeAnExternalName", "<vector>", Granularity::component, "./<vector>"},
                      NameCase{"ComponentOfSuchAFile", "<stdio.h>", Granularity::component, "<stdio"},
                      NameCase{"DirectoryLikeAnExternalName", "<vector>/x.h", Granularity::directory, "./<vector>"},
                      NameCase{"AngleBracketsInside", "a<b>", Granularity::file, "a<b>"}),
    testsupport::caseName<NameCase>);

// A graph in the notation of graphOf and what must be left of it after joining.
struct AggregateCase {
    const char* name;
    std::string tree;
    std::string includes;
    Granularity granularity;
    std::string nodes;
    std::string joinedIncludes;
    // Edges left after joining, with repeated ones counted singly, so this can exceed the number
    // of pairs in joinedIncludes.
    std::size_t directives;
};

class AggregateTest : public ::testing::TestWithParam<AggregateCase> {};

TEST_P(AggregateTest, JoinsNodesAndKeepsTheirIncludes) {
    const AggregateCase& example = GetParam();
    const IncludeGraph joined = analyze::aggregate(graphOf(example.tree, example.includes), example.granularity);
    analyze::Nodes all;
    for (analyze::NodeId node = 0; node < joined.size(); ++node)
        all.push_back(node);
    EXPECT_EQ(namesOf(joined, all), example.nodes);
    EXPECT_EQ(includesOf(joined), example.joinedIncludes);
    EXPECT_EQ(joined.edges().size(), example.directives);
}

// In DirectoriesJoinFolders, lib/a.h>lib/b.h falls inside lib and is dropped, which leaves four of
// five directives. Both includes of app/main.cpp become app>lib, so three distinct pairs stand for
// those four. A self include survives if it was one before joining: a.h>a.h stays as a>a, while
// a.cpp>a.h beside it goes.
INSTANTIATE_TEST_SUITE_P(
    Graphs, AggregateTest,
    ::testing::Values(
        // token.cpp > token.h becomes a self edge of lib/token only by joining: dropped.
        AggregateCase{"ComponentsDropJoinedSelfEdges", "lib/token.h lib/token.cpp main.cpp",
                      "lib/token.cpp>lib/token.h main.cpp>lib/token.h main.cpp>vector lib/token.cpp>vector",
                      Granularity::component, "lib/token main vector", "lib/token>vector main>lib/token main>vector",
                      3},
        AggregateCase{"FileIncludingItselfStaysACycle", "a.h a.cpp", "a.h>a.h a.cpp>a.h", Granularity::component, "a",
                      "a>a", 1},
        AggregateCase{"DirectoriesJoinFolders", "lib/a.h lib/b.h app/main.cpp top.h",
                      "lib/a.h>lib/b.h app/main.cpp>lib/a.h app/main.cpp>lib/b.h top.h>lib/a.h lib/b.h>top.h",
                      Granularity::directory, ". app lib", ".>lib app>lib lib>.", 4},
        AggregateCase{"FileGranularityIsTheGraph", "a.h b.h", "a.h>b.h a.h>b.h", Granularity::file, "a.h b.h",
                      "a.h>b.h", 2}),
    testsupport::caseName<AggregateCase>);

TEST(AggregateTest, GivesJoinedNodesTheirKindFilesAndSites) {
    const IncludeGraph joined = analyze::aggregate(
        graphOf("lib/token.h lib/token.cpp", "lib/token.cpp>lib/token.h lib/token.h>string"), Granularity::component);
    const analyze::NodeId token = *joined.find("lib/token");
    EXPECT_EQ(joined.kind(token), NodeKind::component);
    // The files of a joined node come out sorted, although the tree names token.h first.
    EXPECT_EQ(joined.files(token), (std::vector<std::string>{"lib/token.cpp", "lib/token.h"}));
    EXPECT_EQ(joined.kind(*joined.find("string")), NodeKind::external);
    const auto sites = joined.edgesBetween(token, *joined.find("string"));
    ASSERT_EQ(sites.size(), 1U);
    EXPECT_EQ(sites[0]->site.file, "lib/token.h");
    // The site still names the original file and line, here the second pair, and not the joined
    // node.
    EXPECT_EQ(sites[0]->site.line, 2U);
    EXPECT_EQ(analyze::aggregate(graphOf("lib/token.h", ""), Granularity::directory).kind(0), NodeKind::directory);

    // Members that list no files stand for themselves.
    const IncludeGraph unlisted({{"lib/a.h", NodeKind::header, {}}, {"lib/a.cpp", NodeKind::package, {}}}, {});
    // With empty file lists the node names are used as files. Both nodes fall into lib, whose list
    // is then sorted like any other.
    EXPECT_EQ(analyze::aggregate(unlisted, Granularity::directory).files(0),
              (std::vector<std::string>{"lib/a.cpp", "lib/a.h"}));
}

}  // namespace

namespace {

// Unlike the constructor, numbered takes edges by id and does not sort the nodes. It needs names
// in strictly rising order, because the ids in the edges are positions in that list.
TEST(NumberedGraphTest, RefusesNodesOutOfOrderAndEdgesToNoNode) {
    using analyze::GraphNode;
    EXPECT_THROW(IncludeGraph::numbered({GraphNode{"b", NodeKind::file, {}}, GraphNode{"a", NodeKind::file, {}}}, {}),
                 std::invalid_argument);
    // Equal names are refused too, and not joined as the constructor does.
    EXPECT_THROW(IncludeGraph::numbered({GraphNode{"a", NodeKind::file, {}}, GraphNode{"a", NodeKind::file, {}}}, {}),
                 std::invalid_argument);
    // With one node the only valid id is 0, so an edge to 1 points past the end.
    EXPECT_THROW(IncludeGraph::numbered({GraphNode{"a", NodeKind::file, {}}}, {IncludeGraph::Edge{0, 1, {}}}),
                 std::invalid_argument);
    const IncludeGraph graph =
        IncludeGraph::numbered({GraphNode{"a", NodeKind::file, {}}, GraphNode{"b", NodeKind::file, {}}},
                               {IncludeGraph::Edge{1, 0, {"b", 2, false}}, IncludeGraph::Edge{0, 1, {"a", 7, false}},
                                IncludeGraph::Edge{0, 1, {"a", 3, false}}});
    EXPECT_EQ(includesOf(graph), "a>b b>a");
    EXPECT_EQ(graph.edges()[0].site.line, 3U);
}

// A folder "vector" beside the external name "vector": one node, the folder.
TEST(AggregateTest, TreeNodeWinsOverAnExternalOfItsName) {
    // Joining vector/a.h gives a folder node with the same name as the external one. Both includes
    // of main.cpp then run from "." to that node, so there is one distinct pair but two edges, and
    // the kind must be directory.
    const IncludeGraph joined = analyze::aggregate(
        graphOf("vector/a.h main.cpp", "main.cpp>vector main.cpp>vector/a.h"), Granularity::directory);
    EXPECT_EQ(includesOf(joined), ".>vector");
    EXPECT_EQ(joined.kind(*joined.find("vector")), NodeKind::directory);
    EXPECT_EQ(joined.edges().size(), 2U);
}

}  // namespace
