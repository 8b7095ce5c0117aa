// What the analyze questions ask of an include graph, on small graphs whose
// answers are worked out by hand, and on graphs too deep for recursion.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "include_analysis/graph/GraphAlgorithms.h"
#include "tests/include_analysis/graph/GraphFixture.h"
#include "tests/support/CaseName.h"

namespace {

using analyze::IncludeGraph;
using analyze::NodeId;
using analyze::Nodes;
using graphtest::graphOf;
using graphtest::includesOf;
using graphtest::namesOf;

// The example whose lists once disagreed with its chains: b and c include
// each other, so a reaches d only through the cycle.
const char* const kCycleTree = "a b c d";
const char* const kCycleIncludes = "a>b b>c c>b c>d";

Nodes named(const IncludeGraph& graph, const std::string& names) {
    Nodes nodes;
    std::size_t begin = 0;
    while (begin < names.size()) {
        const std::size_t end = std::min(names.find(' ', begin), names.size());
        nodes.push_back(*graph.find(names.substr(begin, end - begin)));
        begin = end + 1;
    }
    return nodes;
}

struct ReachCase {
    const char* name;
    std::string tree;
    std::string includes;
    std::string from;  // one start, or the targets for `reaching`
    std::string reached;
};

class ReachableFromTest : public ::testing::TestWithParam<ReachCase> {};

TEST_P(ReachableFromTest, ListsEveryNodeOverDirectIncludes) {
    const IncludeGraph graph = graphOf(GetParam().tree, GetParam().includes);
    const NodeId start = *graph.find(GetParam().from);
    const Nodes reached = analyze::reachableFrom(graph, start);
    EXPECT_EQ(namesOf(graph, reached), GetParam().reached);
    EXPECT_EQ(analyze::reachCounts(graph).dependencies[start], reached.size());
}

INSTANTIATE_TEST_SUITE_P(Graphs, ReachableFromTest,
                         ::testing::Values(ReachCase{"ThroughACycle", kCycleTree, kCycleIncludes, "a", "b c d"},
                                           ReachCase{"OnACycleReachesItself", kCycleTree, kCycleIncludes, "b", "b c d"},
                                           ReachCase{"Leaf", kCycleTree, kCycleIncludes, "d", ""},
                                           ReachCase{"SelfInclude", "a b", "a>a a>b", "a", "a b"},
                                           ReachCase{"DiamondOnce", "a b c d", "a>b a>c b>d c>d", "a", "b c d"},
                                           ReachCase{"ExternalLeaves", "a b", "a>b b>vector a>stdio.h", "a",
                                                     "b stdio.h vector"},
                                           ReachCase{"NotBackwards", "a b c", "a>b c>a", "a", "b"}),
                         testsupport::caseName<ReachCase>);

class ReachingTest : public ::testing::TestWithParam<ReachCase> {};

TEST_P(ReachingTest, ListsEveryNodeThatReachesATarget) {
    const IncludeGraph graph = graphOf(GetParam().tree, GetParam().includes);
    const Nodes targets = named(graph, GetParam().from);
    EXPECT_EQ(namesOf(graph, analyze::reaching(graph, targets)), GetParam().reached);
    if (targets.size() == 1) {
        EXPECT_EQ(analyze::reachCounts(graph).dependents[targets[0]], analyze::reaching(graph, targets).size());
    }
}

INSTANTIATE_TEST_SUITE_P(Graphs, ReachingTest,
                         ::testing::Values(ReachCase{"ThroughACycle", kCycleTree, kCycleIncludes, "d", "a b c"},
                                           ReachCase{"OnACycleReachesItself", kCycleTree, kCycleIncludes, "c", "a b c"},
                                           ReachCase{"Root", kCycleTree, kCycleIncludes, "a", ""},
                                           ReachCase{"External", "a b", "a>b b>vector", "vector", "a b"},
                                           ReachCase{"TargetReachingAnother", "a b c x", "a>b b>c x>c", "b c", "a b x"},
                                           ReachCase{"SeveralTargets", "a b c d e", "a>b c>d e>e", "b d", "a c"}),
                         testsupport::caseName<ReachCase>);

struct CycleCase {
    const char* name;
    std::string tree;
    std::string includes;
    std::vector<std::string> cycles;
};

class CyclesTest : public ::testing::TestWithParam<CycleCase> {};

TEST_P(CyclesTest, FindsEveryCycleInByteOrder) {
    const IncludeGraph graph = graphOf(GetParam().tree, GetParam().includes);
    std::vector<std::string> cycles;
    for (const Nodes& cycle : analyze::stronglyConnectedComponents(graph))
        cycles.push_back(namesOf(graph, cycle));
    EXPECT_EQ(cycles, GetParam().cycles);
}

INSTANTIATE_TEST_SUITE_P(
    Graphs, CyclesTest,
    ::testing::Values(CycleCase{"None", "a b c d", "a>b a>c b>d c>d", {}},
                      CycleCase{"Pair", kCycleTree, kCycleIncludes, {"b c"}},
                      CycleCase{"SelfIncludeIsACycleOfOne", "a b", "a>a a>b", {"a"}},
                      CycleCase{"TwoOrderedByFirstName", "a b c x y", "y>x x>y c>a a>b b>c b>y", {"a b c", "x y"}},
                      CycleCase{"NestedLoopsAreOne", "a b c d", "a>b b>a b>c c>d d>b", {"a b c d"}},
                      CycleCase{"ThroughExternalNeverFromIt", "a", "a>vector", {}}),
    testsupport::caseName<CycleCase>);

struct ChainCase {
    const char* name;
    std::string tree;
    std::string includes;
    std::string from;
    std::string to;
    std::string chain;
};

class ShortestChainTest : public ::testing::TestWithParam<ChainCase> {};

TEST_P(ShortestChainTest, TakesTheFewestSteps) {
    const IncludeGraph graph = graphOf(GetParam().tree, GetParam().includes);
    const Nodes chain = analyze::shortestChain(graph, *graph.find(GetParam().from), *graph.find(GetParam().to));
    EXPECT_EQ(namesOf(graph, chain), GetParam().chain);
}

INSTANTIATE_TEST_SUITE_P(
    Graphs, ShortestChainTest,
    ::testing::Values(ChainCase{"ThroughACycle", kCycleTree, kCycleIncludes, "a", "d", "a b c d"},
                      ChainCase{"CycleBackToItself", kCycleTree, kCycleIncludes, "b", "b", "b c b"},
                      ChainCase{"NoCycleNoChain", kCycleTree, kCycleIncludes, "a", "a", ""},
                      ChainCase{"NotBackwards", kCycleTree, kCycleIncludes, "d", "a", ""},
                      ChainCase{"SelfInclude", "a", "a>a", "a", "a", "a a"},
                      ChainCase{"ShortcutWins", "a b c d", "a>b b>c c>d a>d", "a", "d", "a d"},
                      ChainCase{"FirstNameOfEqualLength", "a b c d", "a>c a>b c>d b>d", "a", "d", "a b d"}),
    testsupport::caseName<ChainCase>);

struct LevelCase {
    const char* name;
    std::string tree;
    std::string includes;
    std::string levels;  // "name=level" in byte order, '*' after a flagged cycle member
    double ccd;
    double acd;
    double nccd;
};

class LevelizeTest : public ::testing::TestWithParam<LevelCase> {};

TEST_P(LevelizeTest, GivesLevelsAndDependencyMetrics) {
    const IncludeGraph graph = graphOf(GetParam().tree, GetParam().includes);
    const analyze::Levels levels = analyze::levelize(graph);
    std::string shown;
    for (NodeId node = 0; node < graph.size(); ++node)
        shown += (shown.empty() ? "" : " ") + graph.name(node) + "=" + std::to_string(levels.level[node]) +
                 (levels.inCycle[node] ? "*" : "");
    EXPECT_EQ(shown, GetParam().levels);
    EXPECT_NEAR(levels.ccd, GetParam().ccd, 1e-4);
    EXPECT_NEAR(levels.acd, GetParam().acd, 1e-4);
    EXPECT_NEAR(levels.nccd, GetParam().nccd, 1e-4);
}

// CCD sums, over the tree's nodes, how many tree nodes each needs, itself
// included. A balanced binary tree of N nodes has CCD (N+1)log2(N+1) - N:
// N=1: 1; N=2: 3log2(3) - 2 = 2.754888; N=3: 5; N=4: 5log2(5) - 4 = 7.609640;
// N=7: 17.
INSTANTIATE_TEST_SUITE_P(
    Graphs, LevelizeTest,
    ::testing::Values(
        // c needs 1, b 2, a 3: CCD 6, ACD 6/3, NCCD 6/5.
        LevelCase{"Chain", "a b c", "a>b b>c", "a=3 b=2 c=1", 6, 2, 1.2},
        // The balanced tree itself: NCCD 1. Root 7, two inner 3 each, four leaves 1.
        LevelCase{"BalancedTree", "a b c d e f g", "a>b a>c b>d b>e c>f c>g", "a=3 b=2 c=2 d=1 e=1 f=1 g=1", 17,
                  17.0 / 7, 1},
        // Every member needs all three: CCD 9, ACD 3, NCCD 9/5.
        LevelCase{"OneCycle", "a b c", "a>b b>c c>a", "a=1* b=1* c=1*", 9, 3, 1.8},
        // d 1; b and c share level 2 and need {b c d}, 3 each; a needs all 4: CCD 11, ACD 11/4,
        // NCCD 11/7.609640 = 1.445537.
        LevelCase{"CycleSharesALevel", kCycleTree, kCycleIncludes, "a=3 b=2* c=2* d=1", 11, 2.75, 1.445537},
        // Externals are level 0 and count nowhere: b needs 1, a needs 2 (a and b): CCD 3, ACD 1.5,
        // NCCD 3/2.754888 = 1.088974.
        LevelCase{"ExternalsAtZero", "a b", "a>b a>vector b>vector", "a=2 b=1 vector=0", 3, 1.5, 1.088974},
        // Including only itself, a is level 1 and needs only itself.
        LevelCase{"SelfInclude", "a", "a>a a>vector", "a=1* vector=0", 1, 1, 1},
        // The diamond's d is needed once by a: a needs 4, b 2, c 2, d 1: CCD 9, NCCD 9/7.609640 = 1.182712.
        LevelCase{"Diamond", "a b c d", "a>b a>c b>d c>d", "a=3 b=2 c=2 d=1", 9, 2.25, 1.182712},
        LevelCase{"Empty", "", "", "", 0, 0, 0}),
    testsupport::caseName<LevelCase>);

struct ReductionCase {
    const char* name;
    std::string tree;
    std::string includes;
    std::string kept;
};

class TransitiveReductionTest : public ::testing::TestWithParam<ReductionCase> {};

TEST_P(TransitiveReductionTest, DropsOnlyWhatAnotherChainImplies) {
    const IncludeGraph graph = graphOf(GetParam().tree, GetParam().includes);
    const IncludeGraph reduced = analyze::transitiveReduction(graph);
    EXPECT_EQ(includesOf(reduced), GetParam().kept);
    ASSERT_EQ(reduced.size(), graph.size());
    // Whatever goes, every node still reaches what it reached.
    for (NodeId node = 0; node < graph.size(); ++node)
        EXPECT_EQ(analyze::reachableFrom(reduced, node), analyze::reachableFrom(graph, node)) << graph.name(node);
}

INSTANTIATE_TEST_SUITE_P(
    Graphs, TransitiveReductionTest,
    ::testing::Values(ReductionCase{"Shortcut", "a b c", "a>b b>c a>c", "a>b b>c"},
                      ReductionCase{"DiamondStaysItsShortcutGoes", "a b c d", "a>b a>c b>d c>d a>d", "a>b a>c b>d c>d"},
                      ReductionCase{"NothingImplied", "a b c", "a>b c>b a>c", "a>c c>b"},
                      ReductionCase{"TwoSourcesStay", "a b c", "a>b c>b", "a>b c>b"},
                      ReductionCase{"CycleStaysWhole", kCycleTree, kCycleIncludes, "a>b b>c c>b c>d"},
                      // Both a and b lead into the cycle {c d}; each of a's includes is implied by the other and a>b.
                      ReductionCase{"IntoACycleOnce", "a b c d", "a>b a>c a>d b>c c>d d>c", "a>b b>c c>d d>c"},
                      // x reaches the cycle {a b} through either: one pair stays, the first.
                      ReductionCase{"OnePairBetweenComponents", "a b x", "a>b b>a x>a x>b", "a>b b>a x>a"},
                      ReductionCase{"SelfIncludeStays", "a b c", "a>a a>b b>c a>c", "a>a a>b b>c"},
                      ReductionCase{"LongShortcut", "a b c d e", "a>b b>c c>d d>e a>e b>e", "a>b b>c c>d d>e"},
                      ReductionCase{"ExternalLeaf", "a b", "a>b b>vector a>vector", "a>b b>vector"}),
    testsupport::caseName<ReductionCase>);

TEST(TransitiveReductionTest, KeepsEveryDirectiveOfAPairItKeeps) {
    const IncludeGraph reduced = analyze::transitiveReduction(graphOf("a b", "a>b a>b"));
    EXPECT_EQ(reduced.edges().size(), 2U);
    EXPECT_EQ(reduced.edges()[1].site.line, 2U);
}

// Names that sort in chain order.
std::string chainName(std::size_t index) {
    char name[16];
    std::snprintf(name, sizeof name, "n%06zu", index);
    return name;
}

// n000000 > n000001 > ... > n099999, and every 1000th node back to the one
// before it: cycles of two along a chain too deep for recursion and too wide
// for one block of reach rows.
IncludeGraph deepChain(std::size_t length) {
    std::vector<analyze::GraphNode> nodes;
    std::vector<analyze::Include> includes;
    for (std::size_t index = 0; index < length; ++index) {
        nodes.push_back({chainName(index), analyze::NodeKind::file, {}});
        if (index + 1 < length)
            includes.push_back({chainName(index), chainName(index + 1), {}});
        if (index % 1000 == 999)
            includes.push_back({chainName(index), chainName(index - 1), {}});
    }
    return IncludeGraph(std::move(nodes), std::move(includes));
}

// Rings of `size` nodes named `prefix` and a number: "r0 r1 r2" and their
// includes "r0>r1 r1>r2 r2>r0".
std::pair<std::string, std::string> ringOf(const std::string& prefix, std::size_t size) {
    std::string names;
    std::string includes;
    for (std::size_t at = 0; at < size; ++at) {
        const std::string name = prefix + std::to_string(at);
        names.append(" ").append(name);
        includes.append(" ").append(name).append(">").append(prefix).append(std::to_string((at + 1) % size));
    }
    return {names, includes};
}

// Cycles of more members than a word of bits holds are counted apart from
// the rest; every node's counts must still be the lengths of its lists.
TEST(ReachCountsTest, AgreeWithTheListsAroundCyclesOfManyMembers) {
    const auto [big, bigIncludes] = ringOf("c", 100);
    const auto [other, otherIncludes] = ringOf("e", 70);
    const IncludeGraph graph = graphOf(
        "a d f g" + big + other, "a>c0 a>g g>d c50>d d>e0 e10>f f>vector" + bigIncludes + otherIncludes + " x1>c3");
    const analyze::ReachCounts counts = analyze::reachCounts(graph);
    for (NodeId node = 0; node < graph.size(); ++node) {
        EXPECT_EQ(counts.dependencies[node], analyze::reachableFrom(graph, node).size()) << graph.name(node);
        EXPECT_EQ(counts.dependents[node], analyze::reaching(graph, {node}).size()) << graph.name(node);
    }
    // CCD: what each node of the tree needs of the tree, itself included.
    const analyze::Levels levels = analyze::levelize(graph);
    std::size_t ccd = 0;
    for (NodeId node = 0; node < graph.size(); ++node) {
        if (graph.kind(node) == analyze::NodeKind::external)
            continue;
        const Nodes reached = analyze::reachableFrom(graph, node);
        ccd += levels.inCycle[node] ? 0U : 1U;
        for (const NodeId needed : reached)
            ccd += graph.kind(needed) == analyze::NodeKind::external ? 0U : 1U;
    }
    EXPECT_EQ(levels.ccd, static_cast<double>(ccd));
}

TEST(DeepGraphTest, AnswersEveryQuestionOnAHundredThousandNodeChain) {
    constexpr std::size_t kLength = 100000;
    const IncludeGraph graph = deepChain(kLength);
    const std::vector<Nodes> cycles = analyze::stronglyConnectedComponents(graph);
    ASSERT_EQ(cycles.size(), kLength / 1000);
    EXPECT_EQ(namesOf(graph, cycles.back()), "n099998 n099999");
    EXPECT_EQ(analyze::reachableFrom(graph, 0).size(), kLength - 1);
    EXPECT_EQ(analyze::reaching(graph, {kLength - 1}).size(), kLength);
    EXPECT_EQ(analyze::shortestChain(graph, 0, kLength - 1).size(), kLength);

    // Off the cycles node i reaches the kLength - 1 - i after it and is reached
    // by the i before it. The members of a cycle (998 and 999 of a thousand)
    // both reach everything from 998 on, and are both reached by everything
    // up to 999.
    const analyze::ReachCounts counts = analyze::reachCounts(graph);
    for (const std::size_t node : {std::size_t{0}, std::size_t{997}, std::size_t{998}, std::size_t{999},
                                   std::size_t{50000}, std::size_t{kLength - 2}, std::size_t{kLength - 1}}) {
        const bool onCycle = node % 1000 >= 998;
        const std::size_t cycleStart = node - node % 1000 + 998;
        EXPECT_EQ(counts.dependencies[node], onCycle ? kLength - cycleStart : kLength - 1 - node) << node;
        EXPECT_EQ(counts.dependents[node], onCycle ? cycleStart + 2 : node) << node;
    }

    const analyze::Levels levels = analyze::levelize(graph);
    EXPECT_EQ(levels.level[kLength - 1], 1U);
    EXPECT_EQ(levels.level[0], kLength - kLength / 1000);
    EXPECT_EQ(analyze::transitiveReduction(graph).edges().size(), graph.edges().size());
}

}  // namespace
