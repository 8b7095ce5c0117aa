#include "rootline/DependencyClosure.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

#include "rootline/DependencyAnalyzer.h"
#include "tests/rootline/PackageDirectory.h"
#include "tests/support/CaseName.h"

namespace {

using analyzertest::Graph;
using analyzertest::Package;
using analyzertest::PackageDirectory;
using Names = std::vector<std::string>;

Names indirectDependenciesOf(const DependencyAnalyzer& analyzer, const std::string& package) {
    Names list;
    collectIndirectDependencies(package, list, analyzer);
    return list;
}

struct ClosureCase {
    const char* name;
    Graph graph;
    // Every package's indirect list, in the order of the graph.
    std::vector<Names> indirect;
};

class ClosureTest : public ::testing::TestWithParam<ClosureCase> {};

// The lists that analyze stores are what collectDependencies hands out ahead
// of the direct list; collectIndirectDependencies builds them on its own.
TEST_P(ClosureTest, IndirectListsOfEveryPackage) {
    const ClosureCase& c = GetParam();
    PackageDirectory dir;
    DependencyAnalyzer analyzer;
    ASSERT_FALSE(analyzeGraph(analyzer, dir, c.graph));
    for (std::size_t i = 0; i < c.graph.size(); ++i) {
        const Package& package = c.graph[i];
        EXPECT_EQ(indirectDependenciesOf(analyzer, package.name), c.indirect[i]) << package.name;
        Names expected = c.indirect[i];
        expected.insert(expected.end(), package.dependencies.begin(), package.dependencies.end());
        Names listed;
        analyzer.collectDependencies(package.name, listed);
        EXPECT_EQ(listed, expected) << package.name;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Graphs, ClosureTest,
    ::testing::Values(ClosureCase{"repeatsPerPath",
                                  {{"A", {"B", "C"}}, {"B", {"C", "D"}}, {"C", {"D"}}, {"D", {}}},
                                  {{"C", "D", "D", "D"}, {"D"}, {}, {}}},
                      ClosureCase{"mutualPairBelow", {{"P", {"A"}}, {"A", {"B"}}, {"B", {"A"}}}, {{"B"}, {}, {}}},
                      ClosureCase{"mutualWithTheStart", {{"P", {"A", "B"}}, {"A", {"P"}}, {"B", {}}}, {{}, {}, {}}},
                      ClosureCase{
                          "dependenciesWithoutDependencies", {{"A", {"B", "C"}}, {"B", {}}, {"C", {}}}, {{}, {}, {}}},
                      ClosureCase{"diamond",
                                  {{"A", {"B", "C"}}, {"B", {"D"}}, {"C", {"D"}}, {"D", {"E"}}, {"E", {}}},
                                  {{"D", "E", "D", "E"}, {"E"}, {"E"}, {}, {}}},
                      ClosureCase{"userOfAMutualPair", {{"A", {"B"}}, {"B", {"A"}}, {"C", {"A"}}}, {{}, {}, {"B"}}},
                      ClosureCase{"cycleOfThree",
                                  {{"A", {"B"}}, {"B", {"C"}}, {"C", {"A"}}},
                                  {{"C", "A", "B"}, {"A", "B", "C"}, {"B", "C", "A"}}},
                      ClosureCase{"aboveACycle",
                                  {{"P", {"A"}}, {"A", {"B"}}, {"B", {"C"}}, {"C", {"A"}}},
                                  {{"B", "C", "A", "B"}, {"C", "A", "B"}, {"A", "B", "C"}, {"B", "C", "A"}}},
                      // S reaches the cycle C, F, G and so enters D once; T does not and
                      // keeps one copy per path.
                      ClosureCase{"cycleBesideADiamond",
                                  {{"S", {"A", "C", "X"}},
                                   {"T", {"A", "X"}},
                                   {"A", {"D"}},
                                   {"X", {"D"}},
                                   {"D", {"E"}},
                                   {"E", {"H"}},
                                   {"H", {}},
                                   {"C", {"F"}},
                                   {"F", {"G"}},
                                   {"G", {"C"}}},
                                  {{"D", "E", "H", "F", "G", "C", "F", "D", "E"},
                                   {"D", "E", "H", "D", "E", "H"},
                                   {"E", "H"},
                                   {"E", "H"},
                                   {"H"},
                                   {},
                                   {},
                                   {"G", "C", "F"},
                                   {"C", "F", "G"},
                                   {"F", "G", "C"}}}),
    testsupport::caseName<ClosureCase>);

TEST(ClosureTest, MutualDependence) {
    PackageDirectory dir;
    DependencyAnalyzer analyzer;
    ASSERT_FALSE(analyzeGraph(analyzer, dir, {{"A", {"B", "C"}}, {"B", {"A"}}, {"C", {}}}));
    const struct {
        const char* first;
        const char* second;
        bool mutual;
    } cases[] = {{"A", "B", true}, {"B", "A", true}, {"A", "C", false}, {"C", "A", false}, {"B", "C", false}};
    for (const auto& c : cases)
        EXPECT_EQ(areMutuallyDependent(c.first, c.second, analyzer), c.mutual) << c.first << " " << c.second;
    EXPECT_THROW(areMutuallyDependent("Z", "A", analyzer), std::out_of_range);
    // The second name is looked up only when the first lists it.
    EXPECT_FALSE(areMutuallyDependent("A", "Z", analyzer));
}

TEST(ClosureTest, PackageWithoutDirectList) {
    PackageDirectory dir;
    DependencyAnalyzer analyzer;
    // M includes something missing, so it has no direct list; A reaches it
    // after B, whose own list is already appended by then.
    ASSERT_TRUE(analyzeGraph(analyzer, dir, {{"A", {"B", "M"}}, {"B", {"D"}}, {"D", {}}, {"M", {"nowhere"}}}));
    Names list{"x"};
    EXPECT_THROW(collectIndirectDependencies("Z", list, analyzer), std::out_of_range);
    EXPECT_EQ(list, Names{"x"});
    EXPECT_THROW(collectIndirectDependencies("A", list, analyzer), std::out_of_range);
    EXPECT_EQ(list, (Names{"x", "D"}));
    EXPECT_EQ(indirectDependenciesOf(analyzer, "B"), Names{});
}

TEST(DependencyListingTest, InsertsAtTheFrontEveryTime) {
    PackageDirectory dir;
    DependencyAnalyzer analyzer;
    ASSERT_FALSE(analyzeGraph(analyzer, dir, {{"A", {"B", "C"}}, {"B", {"C"}}, {"C", {}}}));
    Names list{"X"};
    analyzer.collectDependencies("A", list);
    EXPECT_EQ(list, (Names{"C", "B", "C", "X"}));
    analyzer.collectDependencies("A", list);
    EXPECT_EQ(list, (Names{"C", "B", "C", "C", "B", "C", "X"}));
    EXPECT_THROW(analyzer.collectDependencies("nobody", list), std::out_of_range);
    EXPECT_EQ(list.size(), 7u);
}

std::string numbered(const char* prefix, int number) {
    char name[16];
    std::snprintf(name, sizeof name, "%s%04d", prefix, number);
    return name;
}

// Every package of an odd group includes the next half of the group, round
// the circle: each pair one way, every package on cycles through all others.
// A walk that only avoids the packages on its current path takes factorial
// time here; one that enters each package once appends, from every entered
// package, the direct lists of all its dependencies.
TEST(ClosureTest, DenseCyclicGroupEnds) {
    const int size = 41;
    const int half = size / 2;
    Graph graph;
    for (int i = 0; i < size; ++i) {
        Package package{numbered("t", i), {}};
        for (int j = i + 1; j <= i + half; ++j)
            package.dependencies.push_back(numbered("t", j % size));
        std::sort(package.dependencies.begin(), package.dependencies.end());
        graph.push_back(package);
    }
    PackageDirectory dir;
    DependencyAnalyzer analyzer;
    ASSERT_FALSE(analyzeGraph(analyzer, dir, graph));
    for (const Package& package : graph)
        EXPECT_EQ(indirectDependenciesOf(analyzer, package.name).size(), static_cast<std::size_t>(size) * half * half);
    Names roots;
    Names cycleRoots;
    analyzer.findRoots(roots, cycleRoots);
    EXPECT_TRUE(roots.empty());
    EXPECT_TRUE(cycleRoots.empty());
}

// Deep enough to overflow a 1 MB stack if the walk recursed per package.
TEST(ClosureTest, LongChain) {
    const int length = 5000;
    Graph graph;
    for (int i = 0; i < length; ++i)
        graph.push_back({numbered("c", i), i + 1 < length ? Names{numbered("c", i + 1)} : Names{}});
    PackageDirectory dir;
    DependencyAnalyzer analyzer;
    ASSERT_FALSE(analyzeGraph(analyzer, dir, graph));
    Names expected;
    for (int i = 2; i < length; ++i)
        expected.push_back(numbered("c", i));
    EXPECT_EQ(indirectDependenciesOf(analyzer, numbered("c", 0)), expected);
    Names roots;
    Names cycleRoots;
    analyzer.findRoots(roots, cycleRoots);
    EXPECT_EQ(roots, Names{numbered("c", 0)});
    EXPECT_TRUE(cycleRoots.empty());
}

}  // namespace
