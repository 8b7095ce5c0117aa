// A ladder of diamonds: layer i holds a<i> and b<i>, and each of them
// includes both packages of layer i + 1. A list keeps one copy per include
// path, so its length doubles with every layer above the bottom one.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "rootline/DependencyAnalyzer.h"
#include "rootline/DependencyClosure.h"
#include "tests/rootline/PackageDirectory.h"
#include "tests/support/CaseName.h"

namespace {

using analyzertest::Graph;
using analyzertest::Package;
using analyzertest::PackageDirectory;
using Names = std::vector<std::string>;

std::string rung(int layer, const char* side) {
    return side + std::to_string(layer);
}

Graph ladder(int layers) {
    Graph graph;
    for (int layer = 0; layer < layers; ++layer) {
        const Names below = layer + 1 < layers ? Names{rung(layer + 1, "a"), rung(layer + 1, "b")} : Names{};
        graph.push_back({rung(layer, "a"), below});
        graph.push_back({rung(layer, "b"), below});
    }
    return graph;
}

std::string lengthError(DependencyAnalyzer& analyzer, const std::string& package, Names& dependencies) {
    try {
        analyzer.collectDependencies(package, dependencies);
    } catch (const std::length_error& error) {
        return error.what();
    }
    return "no error";
}

class LadderTest : public ::testing::Test {
protected:
    void analyzeLadder(int layers) { ASSERT_FALSE(analyzeGraph(analyzer, dir, ladder(layers))); }

    PackageDirectory dir;
    DependencyAnalyzer analyzer;
};

TEST_F(LadderTest, RootsOfThirtyOneLayers) {
    analyzeLadder(31);
    Names roots;
    Names cycleRoots;
    analyzer.findRoots(roots, cycleRoots);
    EXPECT_EQ(roots, (Names{"a0", "b0"}));
    EXPECT_EQ(cycleRoots, Names{});
}

// Three layers from the bottom: the layer below and, for each of its two
// packages, the bottom layer twice, then the direct list.
TEST_F(LadderTest, ExactListNearTheBottom) {
    analyzeLadder(31);
    Names dependencies{"earlier"};
    analyzer.collectDependencies("a27", dependencies);
    EXPECT_EQ(dependencies, (Names{"a29", "b29", "a30", "b30", "a30", "b30", "a29", "b29", "a30", "b30", "a30", "b30",
                                   "a28", "b28", "earlier"}));
}

// a0's list would hold 2^31 - 2 names: refused before anything is built.
TEST_F(LadderTest, TooLongListIsRefused) {
    analyzeLadder(31);
    static_assert(DependencyAnalyzer::kMaxListLength < (std::size_t{1} << 31) - 2, "a0's list must be too long");
    Names dependencies{"earlier"};
    const std::string message = lengthError(analyzer, "a0", dependencies);
    EXPECT_NE(message.find("\"a0\""), std::string::npos) << message;
    EXPECT_NE(message.find(" 2147483646 "), std::string::npos) << message;
    EXPECT_EQ(dependencies, Names{"earlier"});
}

// From 64 layers up the length no longer fits a 64-bit count.
TEST_F(LadderTest, LengthBeyondAnyCountIsRefused) {
    analyzeLadder(70);
    Names dependencies;
    const std::string message = lengthError(analyzer, "b0", dependencies);
    EXPECT_NE(message.find("\"b0\" would hold more than 18446744073709551614 names"), std::string::npos) << message;
    EXPECT_TRUE(dependencies.empty());
}

TEST_F(LadderTest, DistinctAndDirectListsOfTheTop) {
    analyzeLadder(31);
    Names expected;
    for (int layer = 1; layer < 31; ++layer) {
        expected.push_back(rung(layer, "a"));
        expected.push_back(rung(layer, "b"));
    }
    std::sort(expected.begin(), expected.end());
    expected.insert(expected.begin(), "earlier");
    Names distinct{"earlier"};
    analyzer.collectDistinctDependencies("a0", distinct);
    EXPECT_EQ(distinct, expected);
    Names direct{"earlier"};
    analyzer.collectDirectDependencies("b0", direct);
    EXPECT_EQ(direct, (Names{"earlier", "a1", "b1"}));
}

// The direct lists of a ladder, without files.
DependencyMap ladderLists(int layers) {
    DependencyMap lists;
    for (const Package& package : ladder(layers))
        lists.emplace(package.name, package.dependencies);
    return lists;
}

// A package with k layers below it has a list of 2^(k+1) - 2 names, its
// direct list of two among them. At 64 layers a0's list is the longest a
// 64-bit count holds; one layer more and its length is given as saturated,
// never wrapped round to a small number.
TEST(LadderLengthTest, SaturatesWhereACountNoLongerHoldsIt) {
    const DependencyClosure fits(ladderLists(64));
    EXPECT_EQ(fits.indirectLength("a0"), SIZE_MAX - 3);
    EXPECT_EQ(fits.indirectLength("a60"), (std::size_t{1} << 4) - 4);
    const DependencyClosure beyond(ladderLists(65));
    EXPECT_EQ(beyond.indirectLength("a0"), DependencyClosure::kSaturated);
    EXPECT_EQ(beyond.indirectLength("a1"), SIZE_MAX - 3);
    EXPECT_EQ(DependencyClosure::addLengths(SIZE_MAX - 3, 2), SIZE_MAX - 1);
    EXPECT_EQ(DependencyClosure::addLengths(SIZE_MAX - 1, 2), DependencyClosure::kSaturated);
    EXPECT_EQ(DependencyClosure::addLengths(DependencyClosure::kSaturated, 0), DependencyClosure::kSaturated);
}

// The refusal gives the length as a figure while it fits, and says "more
// than" the largest figure once it does not.
TEST(LadderLengthTest, RefusalStatesTheLength) {
    for (const auto& [layers, refusal] :
         {std::pair<int, std::string>{64,
                                      "the dependency list of package \"a0\" would hold 18446744073709551614 names, "
                                      "more than the 268435456 a list may hold"},
          {65,
           "the dependency list of package \"a0\" would hold more than 18446744073709551614 names, more than the "
           "268435456 a list may hold"}}) {
        PackageDirectory dir;
        DependencyAnalyzer analyzer;
        ASSERT_FALSE(analyzeGraph(analyzer, dir, ladder(layers)));
        Names dependencies;
        EXPECT_EQ(lengthError(analyzer, "a0", dependencies), refusal) << layers << " layers";
    }
}

// At 65 layers a0's indirect list is saturated: adding its direct list of
// two must stay saturated, where a sum that wrapped round would be 1. Under
// a limit of 0 both are refused, so the refusal shows which length was
// worked out (under the default limit a wrapped 1 would be built, and the
// walk would write past it).
TEST(LadderLengthTest, ASumThatWouldWrapIsRefusedAsSaturated) {
    PackageDirectory dir;
    DependencyAnalyzer analyzer(0);
    ASSERT_FALSE(analyzeGraph(analyzer, dir, ladder(65)));
    Names dependencies{"earlier"};
    EXPECT_EQ(lengthError(analyzer, "a0", dependencies),
              "the dependency list of package \"a0\" would hold more than 18446744073709551614 names, more than the 0 "
              "a list may hold");
    EXPECT_EQ(dependencies, Names{"earlier"});
}

struct LimitCase {
    const char* name;
    std::size_t limit;
    const char* package;
    // What the refusal says, or "" when the list is built.
    const char* refusal;
};

class LadderLimitTest : public ::testing::TestWithParam<LimitCase> {};

// a27's list holds 14 names. The limit holds across analyses, which start
// afresh otherwise.
TEST_P(LadderLimitTest, ListsUpToTheLimitAreBuilt) {
    const LimitCase& c = GetParam();
    PackageDirectory first;
    PackageDirectory second;
    DependencyAnalyzer analyzer(c.limit);
    ASSERT_FALSE(analyzeGraph(analyzer, first, ladder(31)));
    ASSERT_FALSE(analyzeGraph(analyzer, second, ladder(31)));
    Names dependencies;
    const std::string message = lengthError(analyzer, c.package, dependencies);
    if (*c.refusal == '\0') {
        EXPECT_EQ(message, "no error");
        EXPECT_EQ(dependencies.size(), 14u);
    } else {
        EXPECT_NE(message.find(c.refusal), std::string::npos) << message;
        EXPECT_TRUE(dependencies.empty());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Limits, LadderLimitTest,
    ::testing::Values(LimitCase{"exactlyTheLength", 14, "a27", ""},
                      LimitCase{"oneBelow", 13, "a27", "would hold 14 names, more than the 13 a list may hold"},
                      LimitCase{"aboveTheMostIsTheMost", SIZE_MAX, "a0", "more than the 268435456 a list may hold"}),
    testsupport::caseName<LimitCase>);

}  // namespace
