/*
 * Checks the two functions that prepare captured bytes for the report. xmlText is driven by a
 * table of byte strings and must return a string that XML 1.0 can hold as UTF-8, with the
 * replacement character for whatever does not fit. withLineFeeds is checked with a single string
 * that mixes the kinds of line end.
 */
#include "tools/host/JunitReport.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/CaseName.h"

namespace {

using namespace std::string_literals;

// A std::string and not a pointer, so that the rows can join it to literals with +.
const std::string kReplacement = "\xEF\xBF\xBD";

struct TextCase {
    std::string name;
    std::string bytes;
    std::string text;
};

class XmlTextTest : public ::testing::TestWithParam<TextCase> {};

TEST_P(XmlTextTest, KeepsValidTextAndReplacesTheRest) {
    EXPECT_EQ(host::xmlText(GetParam().bytes), GetParam().text);
}

// Each byte of a bad sequence is replaced on its own, and reading resumes at the next byte: in
// "\xC3(" the bracket survives. The limits are tested from both sides: F4 8F BF BF is U+10FFFF and
// stays, F4 90 80 80 would be U+110000 and gives four replacements. The row with the nul needs its
// s suffix, or the input would end after "a".
INSTANTIATE_TEST_SUITE_P(
    Bytes, XmlTextTest,
    ::testing::Values(
        TextCase{"ascii", "a <b> & \"c\"", "a <b> & \"c\""}, TextCase{"allowedControls", "\t\n\r", "\t\n\r"},
        TextCase{"twoThreeAndFourBytes", "\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80",
                 "\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80"},
        TextCase{"nulAndEscape", "a\0b\x1B"s, "a" + kReplacement + "b" + kReplacement},
        TextCase{"delIsAllowed", "\x7F", "\x7F"}, TextCase{"loneContinuation", "\x80x", kReplacement + "x"},
        TextCase{"leadWithoutContinuation", "\xC3(", kReplacement + "("},
        TextCase{"cutAtTheEnd", "\xE2\x82", kReplacement + kReplacement},
        TextCase{"overlongSlash", "\xC0\xAF", kReplacement + kReplacement},
        TextCase{"overlongThreeBytes", "\xE0\x80\xAF", kReplacement + kReplacement + kReplacement},
        TextCase{"overlongFourBytes", "\xF0\x80\x80\xAF", kReplacement + kReplacement + kReplacement + kReplacement},
        TextCase{"surrogate", "\xED\xA0\x80", kReplacement + kReplacement + kReplacement},
        TextCase{"noncharacterFFFE", "\xEF\xBF\xBE", kReplacement + kReplacement + kReplacement},
        TextCase{"beyond10FFFF", "\xF4\x90\x80\x80", kReplacement + kReplacement + kReplacement + kReplacement},
        TextCase{"byteFF", "\xFF", kReplacement}, TextCase{"last10FFFF", "\xF4\x8F\xBF\xBF", "\xF4\x8F\xBF\xBF"}),
    testsupport::caseName<TextCase>);

TEST(WithLineFeedsTest, MakesEveryLineEndALineFeed) {
    // A pair of carriage return and line feed counts as one line end. After d come a lone carriage
    // return, a pair and another lone one, hence three line feeds.
    EXPECT_EQ(host::withLineFeeds("a\r\nb\rc\nd\r\r\n\r"), "a\nb\nc\nd\n\n\n");
}

}  // namespace
