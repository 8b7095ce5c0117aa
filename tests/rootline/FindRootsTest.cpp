/*
 * Checks the two lists that findRoots fills, over small package graphs held in tables. Each graph
 * is written to a fresh directory and analyzed before findRoots is called, because the search
 * works on what the analysis left in the analyzer. One suite takes graphs whose analysis returns
 * false and expects full answers; the other takes graphs that include a package nobody writes,
 * whose analysis returns true, and fixes what the outputs hold whether or not the search throws.
 */
#include "rootline/DependencyAnalyzer.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "tests/rootline/PackageDirectory.h"
#include "tests/support/CaseName.h"

namespace {

using analyzertest::Graph;
using analyzertest::PackageDirectory;
using Names = std::vector<std::string>;

struct RootsCase {
    const char* name;
    Graph graph;
    Names roots;
    // Packages that include each other and have no one-way user: A and B in mutualPair. In
    // userOfAMutualPair, C's one-way include of A keeps both A and B out. A ring of three gives
    // nothing, since C includes A but A does not include C directly.
    Names cycleRoots;
};

class FindRootsTest : public ::testing::TestWithParam<RootsCase> {};

TEST_P(FindRootsTest, SameAnswerOnEveryCall) {
    const RootsCase& c = GetParam();
    PackageDirectory dir;
    DependencyAnalyzer analyzer;
    ASSERT_FALSE(analyzeGraph(analyzer, dir, c.graph));
    // The second call follows without a new analysis, so a search that used up or altered the
    // analyzer's state would show in call 2.
    for (int call = 1; call <= 2; ++call) {
        // Whatever the outputs held before is replaced.
        Names roots{"stale"};
        Names cycleRoots{"stale"};
        analyzer.findRoots(roots, cycleRoots);
        EXPECT_EQ(roots, c.roots) << "call " << call;
        EXPECT_EQ(cycleRoots, c.cycleRoots) << "call " << call;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Graphs, FindRootsTest,
    ::testing::Values(
        RootsCase{"chain", {{"A", {"B"}}, {"B", {"C"}}, {"C", {}}}, {"A"}, {}},
        RootsCase{"mutualPair", {{"A", {"B"}}, {"B", {"A"}}}, {}, {"A", "B"}},
        RootsCase{"mutualPairWithALeaf", {{"A", {"B", "C"}}, {"B", {"A"}}, {"C", {}}}, {}, {"A", "B"}},
        RootsCase{"userOfAMutualPair", {{"A", {"B"}}, {"B", {"A"}}, {"C", {"A"}}}, {"C"}, {}},
        RootsCase{"unusedPackagesAreRootsOnly", {{"A", {}}, {"B", {"C"}}, {"C", {}}}, {"A", "B"}, {}},
        RootsCase{"cycleOfThree", {{"A", {"B"}}, {"B", {"C"}}, {"C", {"A"}}}, {}, {}},
        RootsCase{"noPackages", {}, {}, {}}, RootsCase{"rootListedTwice", {{"A", {}}, {"A", {}}}, {"A", "A"}, {}},
        RootsCase{"cycleRootsListedTwice",
                  {{"A", {"B"}}, {"B", {"A"}}, {"A", {"B"}}, {"B", {"A"}}},
                  {},
                  {"A", "B", "A", "B"}},
        RootsCase{"orderOfThePackageList", {{"Z", {}}, {"B", {"C"}}, {"C", {"B"}}, {"A", {}}}, {"Z", "A"}, {"B", "C"}}),
    testsupport::caseName<RootsCase>);

// After an analysis that found something missing, the search goes through the
// package order as far as it needs to and fails at the first package it has
// to look at that has no direct list.
struct IncompleteCase {
    const char* name;
    Graph graph;
    bool raises;
    Names roots;
};

class FindRootsAfterMissingTest : public ::testing::TestWithParam<IncompleteCase> {};

TEST_P(FindRootsAfterMissingTest, RaisesWhenItMeetsAPackageWithoutDirectList) {
    const IncompleteCase& c = GetParam();
    PackageDirectory dir;
    DependencyAnalyzer analyzer;
    ASSERT_TRUE(analyzeGraph(analyzer, dir, c.graph));
    Names roots;
    // The marker tells two outcomes apart: it survives when the search throws, and gives way to an
    // empty list when the search completes. roots has no such protection, as it may already hold
    // names when the exception arrives.
    Names cycleRoots{"untouched"};
    if (c.raises) {
        EXPECT_THROW(analyzer.findRoots(roots, cycleRoots), std::out_of_range);
        EXPECT_EQ(cycleRoots, Names{"untouched"});
    } else {
        EXPECT_NO_THROW(analyzer.findRoots(roots, cycleRoots));
        EXPECT_EQ(cycleRoots, Names{});
    }
    EXPECT_EQ(roots, c.roots);
}

INSTANTIATE_TEST_SUITE_P(
    Graphs, FindRootsAfterMissingTest,
    ::testing::Values(
        IncompleteCase{"checkedAgainstIt", {{"A", {"nowhere"}}, {"B", {}}}, true, {"A", "B"}},
        IncompleteCase{"itsOwnListNeeded", {{"M", {"nowhere"}}, {"B", {"M"}}}, true, {"B"}},
        // Every other package has a one-way dependent before M, and M's own
        // checks need only the others' lists.
        IncompleteCase{"neverReached", {{"B", {"C"}}, {"C", {"D"}}, {"D", {"B"}}, {"M", {"nowhere"}}}, false, {"M"}}),
    testsupport::caseName<IncompleteCase>);

}  // namespace
