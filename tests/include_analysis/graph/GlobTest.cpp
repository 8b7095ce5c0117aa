// The patterns that name nodes on the command line and in rules files.

#include <gtest/gtest.h>

#include <string>

#include "include_analysis/graph/Glob.h"
#include "tests/support/CaseName.h"

namespace {

// One row of the table: `matches` says whether `pattern` must cover the whole of `text`, not just
// a part of it.
struct GlobCase {
    // Becomes part of the test's name, so it must be unique in the table and made of letters and
    // digits.
    const char* name;
    std::string pattern;
    std::string text;
    bool matches;
};

class GlobTest : public ::testing::TestWithParam<GlobCase> {};

TEST_P(GlobTest, MatchesWholeNames) {
    EXPECT_EQ(analyze::Glob(GetParam().pattern).matches(GetParam().text), GetParam().matches);
}

INSTANTIATE_TEST_SUITE_P(
    Patterns, GlobTest,
    ::testing::Values(
        GlobCase{"Literal", "src/a.h", "src/a.h", true}, GlobCase{"LiteralIsWhole", "src/a", "src/a.h", false},
        GlobCase{"LiteralPrefixOfPattern", "src/a.h", "src/a", false},
        GlobCase{"StarInSegment", "src/*.h", "src/token.h", true}, GlobCase{"StarEmpty", "src/*.h", "src/.h", true},
        GlobCase{"StarNotAcrossSlash", "src/*.h", "src/sub/token.h", false},
        GlobCase{"StarAlone", "*", "main.cpp", true}, GlobCase{"StarAloneNotNested", "*", "lib/main.cpp", false},
        GlobCase{"TwoStarsInSegment", "*_*.h", "a_b_c.h", true},
        GlobCase{"TrailingAnyDepth", "tests/**", "tests/a/b/c.cpp", true},
        GlobCase{"TrailingAnyDepthNotTheFolder", "tests/**", "tests", false},
        GlobCase{"TrailingAnyDepthNotAPrefix", "tests/**", "testsuite/a.cpp", false},
        GlobCase{"LeadingFolders", "**/config.h", "a/b/config.h", true},
        GlobCase{"LeadingFoldersNone", "**/config.h", "config.h", true},
        GlobCase{"LeadingFoldersWholeSegment", "**/config.h", "myconfig.h", false},
        GlobCase{"MiddleFoldersNone", "src/**/x.h", "src/x.h", true},
        GlobCase{"MiddleFoldersSeveral", "src/**/x.h", "src/a/b/x.h", true},
        GlobCase{"MiddleFoldersNeedSlash", "src/**/x.h", "srcx.h", false},
        GlobCase{"DoubleStarAfterTextNeedsFolder", "a**/b", "ab", false},
        GlobCase{"DoubleStarAfterTextAcrossFolders", "a**/b", "ax/y/b", true},
        GlobCase{"DoubleStarInSegment", "src/**.h", "src/a/b.h", true},
        GlobCase{"DoubleStarInSegmentNeedsEnding", "src/**.h", "src/a/b.cpp", false},
        GlobCase{"QuestionOneCharacter", "a?.h", "ab.h", true}, GlobCase{"QuestionNotNone", "a?.h", "a.h", false},
        GlobCase{"QuestionNotTwo", "a?.h", "abc.h", false}, GlobCase{"QuestionNotSlash", "a?b", "a/b", false},
        GlobCase{"QuestionWholeUtf8Character", "caf?.h", "caf\xc3\xa9.h", true},
        GlobCase{"QuestionFourByteCharacter", "?", "\xf0\x9f\x98\x80", true},
        GlobCase{"QuestionOneInvalidByte", "caf?.h", "caf\xe9.h", true},
        GlobCase{"QuestionNotAnOverlongSequence", "?", "\xf0\x80\x80\x80", false},
        GlobCase{"EmptyPatternEmptyName", "", "", true}, GlobCase{"EmptyPatternName", "", "a", false},
        GlobCase{"CaseMatters", "Src/*", "src/a.h", false}, GlobCase{"ExternalNames", "<*>", "<vector>", true}),
    testsupport::caseName<GlobCase>);

// Star after star on a long name that almost matches: a backtracking matcher
// takes exponential time here; this one answers at once.
TEST(GlobCostTest, ManyStarsOnALongName) {
    const std::string name(2000, 'a');
    // The ten letters "a" can be placed in a vast number of ways, and each fails only at the final
    // "b", which the name does not contain.
    EXPECT_FALSE(analyze::Glob("*a*a*a*a*a*a*a*a*a*a*b").matches(name));
    // The same name with a pattern that fits: eight of its letters meet the literal ones, the last
    // of them at the very end, and the stars take the other 1992.
    EXPECT_TRUE(analyze::Glob("**a**a**a**a**a**a**a**a").matches(name));
}

}  // namespace
