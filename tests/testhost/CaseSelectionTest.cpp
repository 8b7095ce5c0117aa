// Which named cases --filter selects, as --gtest_filter would, and the
// order --shuffle --seed gives them.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/support/CaseName.h"
#include "tools/host/CaseSelection.h"

namespace {

struct FilterCase {
    std::string name;
    std::string caseName;
    std::string filter;
    bool passes = false;
};

// GoogleTest finds this by argument-dependent lookup and shows the case's name in messages instead
// of the struct's raw bytes.
void PrintTo(const FilterCase& c, std::ostream* out) {
    *out << c.name;
}

class FilterTest : public ::testing::TestWithParam<FilterCase> {};

TEST_P(FilterTest, SelectsAsGtestFilterDoes) {
    EXPECT_EQ(host::passesFilter(GetParam().caseName, GetParam().filter), GetParam().passes)
        << GetParam().caseName << " against " << GetParam().filter;
}

// Colons separate patterns, and those after the minus exclude: "*-*Num*:X" lets "AddsText" in
// through "*", and neither "*Num*" nor "X" takes it out. With nothing before the minus, as in
// "-Adds*", a name that is not excluded passes. For "*abd" against "abcabd" the star must give up
// its first try, where "ab" fits but "c" is not "d", and take "abc". "*a*a" needs two letters a,
// so "a" fails.
INSTANTIATE_TEST_SUITE_P(Filters, FilterTest,
                         ::testing::Values(FilterCase{"wholeName", "AddsNumbers", "AddsNumbers", true},
                                           FilterCase{"partOfTheName", "AddsNumbers", "Adds", false},
                                           FilterCase{"starAtTheEnd", "AddsNumbers", "Adds*", true},
                                           FilterCase{"starAtTheStart", "AddsNumbers", "*Numbers", true},
                                           FilterCase{"starForNothing", "AddsNumbers", "Adds*Numbers", true},
                                           FilterCase{"questionMark", "AddsNumbers", "A?dsNumbers", true},
                                           FilterCase{"questionMarkIsOneCharacter", "AddsNumbers", "A?Numbers", false},
                                           FilterCase{"starTriesAgainLater", "abcabd", "*abd", true},
                                           FilterCase{"starsLeaveTooLittle", "a", "*a*a", false},
                                           FilterCase{"secondPattern", "AddsNumbers", "X:Adds*", true},
                                           FilterCase{"noPatternMatches", "AddsNumbers", "X:Y*", false},
                                           FilterCase{"leftOut", "AddsNumbers", "-Adds*", false},
                                           FilterCase{"notLeftOut", "Other", "-Adds*", true},
                                           FilterCase{"inThenOut", "AddsNumbers", "*-*Num*", false},
                                           FilterCase{"inAndNotOut", "AddsText", "*-*Num*:X", true},
                                           FilterCase{"caseMatters", "AddsNumbers", "addsnumbers", false}),
                         testsupport::caseName<FilterCase>);

TEST(ShuffleTest, ASeedGivesOneOrderOfAllTheCasesOnEverySystem) {
    const std::vector<std::size_t> order = host::shuffledOrder(10, 1);
    // Pinned: the order may not depend on the standard library's distributions.
    EXPECT_EQ(order, (std::vector<std::size_t>{0, 8, 2, 7, 6, 1, 3, 4, 9, 5}));
    // A second call with the same seed must repeat the order, so no generator state may carry over
    // between calls.
    EXPECT_EQ(host::shuffledOrder(10, 1), order);
    std::vector<std::size_t> sorted = order;
    // Sorting shows that the order is a permutation: no index is lost or repeated.
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, (std::vector<std::size_t>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
    EXPECT_NE(host::shuffledOrder(10, 2), order);
    EXPECT_TRUE(host::shuffledOrder(0, 1).empty());
}

TEST(ShuffleTest, SelectedCasesAreFilteredThenShuffled) {
    host::LibraryOutcome listing;
    listing.cases = {"A1", "B1", "A2", "A3"};
    // Without a seed the cases keep the order of the listing; only B1, which "A*" does not match,
    // drops out.
    EXPECT_EQ(host::selectedCases(listing, {"A*", std::nullopt}), (std::vector<std::string>{"A1", "A2", "A3"}));
    std::vector<std::string> shuffled = host::selectedCases(listing, {"A*", 1});
    EXPECT_EQ(shuffled.size(), 3u);
    // The shuffled order is not pinned here, so it is sorted before comparing: B1 must stay out
    // and the other three must survive.
    std::sort(shuffled.begin(), shuffled.end());
    EXPECT_EQ(shuffled, (std::vector<std::string>{"A1", "A2", "A3"}));
}

}  // namespace
