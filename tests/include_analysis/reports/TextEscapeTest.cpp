// How names of any bytes become JSON strings and DOT labels.

#include <gtest/gtest.h>

#include <string>

#include "common/Utf8.h"
#include "include_analysis/reports/GraphDot.h"
#include "tests/support/CaseName.h"

namespace {

// Shared by both suites below. The texts are std::string, not char pointers, so that a case can
// hold any byte.
struct EscapeCase {
    const char* name;
    std::string bytes;
    std::string escaped;
};

class ValidUtf8Test : public ::testing::TestWithParam<EscapeCase> {};

// Well-formed UTF-8 passes unchanged. A byte outside a valid sequence is read as the character of
// its value, so nothing is dropped and the result is always valid UTF-8.
TEST_P(ValidUtf8Test, KeepsWellFormedSequencesAndMapsOtherBytes) {
    EXPECT_EQ(utf8::valid(GetParam().bytes), GetParam().escaped);
}

// The bytes C0 AF are an overlong '/', so they are mapped one by one: C0 becomes C3 80 and AF
// becomes C2 AF. F0 90 80 80 is the lowest sequence that needs four bytes and is kept, while F0 8F
// BF BF just below it is overlong and is split up.
INSTANTIATE_TEST_SUITE_P(
    Bytes, ValidUtf8Test,
    ::testing::Values(EscapeCase{"Ascii", "config", "config"}, EscapeCase{"TwoBytes", "\xc3\xa9", "\xc3\xa9"},
                      EscapeCase{"ThreeBytes", "\xe2\x82\xac", "\xe2\x82\xac"},
                      EscapeCase{"FourBytes", "\xf0\x9f\x98\x80", "\xf0\x9f\x98\x80"},
                      EscapeCase{"Latin1Byte", "caf\xe9", "caf\xc3\xa9"},
                      EscapeCase{"StrayContinuation", "\x80", "\xc2\x80"},
                      EscapeCase{"Overlong", "\xc0\xaf", "\xc3\x80\xc2\xaf"},
                      EscapeCase{"OverlongThreeBytes", "\xe0\x80\xaf", "\xc3\xa0\xc2\x80\xc2\xaf"},
                      EscapeCase{"OverlongFourBytes", "\xf0\x80\x80\xaf", "\xc3\xb0\xc2\x80\xc2\x80\xc2\xaf"},
                      EscapeCase{"OverlongFourBytesHighest", "\xf0\x8f\xbf\xbf", "\xc3\xb0\xc2\x8f\xc2\xbf\xc2\xbf"},
                      EscapeCase{"LowestFourBytes", "\xf0\x90\x80\x80", "\xf0\x90\x80\x80"},
                      EscapeCase{"Surrogate", "\xed\xa0\x80", "\xc3\xad\xc2\xa0\xc2\x80"},
                      EscapeCase{"BeyondUnicode", "\xf4\x90\x80\x80", "\xc3\xb4\xc2\x90\xc2\x80\xc2\x80"},
                      EscapeCase{"CutShort", "\xe2\x82", "\xc3\xa2\xc2\x82"}, EscapeCase{"ByteFF", "\xff", "\xc3\xbf"}),
    testsupport::caseName<EscapeCase>);

class DotLabelTest : public ::testing::TestWithParam<EscapeCase> {};

TEST_P(DotLabelTest, ShowsTheNameAsItIs) {
    EXPECT_EQ(analyze::dotEscaped(GetParam().bytes), GetParam().escaped);
}

// In a label DOT reads two backslashes as one, so a tab is written with two before x09 and is
// shown as \x09. Graphviz also resolves HTML entities, so the '&' of "&lt;" is escaped to keep the
// text literal. Unlike utf8::valid, dotEscaped shows a bad byte as its hex value, not as a
// character.
INSTANTIATE_TEST_SUITE_P(
    Names, DotLabelTest,
    ::testing::Values(EscapeCase{"Plain", "sub/util", "sub/util"}, EscapeCase{"Quote", "a\"b", "a\\\"b"},
                      EscapeCase{"Backslash", "a\\n", "a\\\\n"}, EscapeCase{"Ampersand", "&lt;", "&amp;lt;"},
                      EscapeCase{"ControlByte", std::string("a\tb\r", 4), "a\\\\x09b\\\\x0D"},
                      EscapeCase{"NotUtf8", "caf\xe9", "caf\\\\xE9"}, EscapeCase{"Utf8", "caf\xc3\xa9", "caf\xc3\xa9"},
                      EscapeCase{"OverlongFourBytes", "x\xf0\x80\x80\xaf", "x\\\\xF0\\\\x80\\\\x80\\\\xAF"}),
    testsupport::caseName<EscapeCase>);

}  // namespace
