// The same function tested the other way: as named cases, which testhost
// lists, selects with --filter and runs one by one, and of which
// testharness_add_test(... DISCOVER) makes a ctest test each.

#include <stdexcept>
#include <string>

#include "Capitalize.h"
#include "interfaces/Cases.h"

TESTHARNESS_CASE(CapitalizesEveryWord) {
    // On failure: file:line, the check and both values, and the case goes on.
    TESTHARNESS_CHECK_EQUAL(capitalize("hello world"), "Hello World");
    TESTHARNESS_CHECK_EQUAL(capitalize("3 apples"), "3 Apples");
}

TESTHARNESS_CASE(LeavesCapitalsAndSpacesAsTheyAre) {
    const std::string text = "  Already  Capital";
    const std::string capitalized = capitalize(text);
    // On failure the case stops here, before the index below could be out of range.
    TESTHARNESS_REQUIRE(capitalized.size() == text.size());
    TESTHARNESS_CHECK(capitalized[2] == 'A');
    TESTHARNESS_CHECK_EQUAL(capitalized, text);
}

TESTHARNESS_CASE(TakesEmptyText) {
    TESTHARNESS_CHECK(capitalize("").empty());
}

TESTHARNESS_CASE(RefusesMoreThanOneLine) {
    TESTHARNESS_CHECK_THROWS(capitalize("two\nlines"));
    TESTHARNESS_CHECK_THROWS_AS(capitalize("\n"), std::invalid_argument);
}
