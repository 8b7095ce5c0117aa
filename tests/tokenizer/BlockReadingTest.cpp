// A file source is read a block at a time; what it gives must not depend on
// where the blocks begin and end. Each case puts a piece of text across the
// first block boundary at every offset and compares the file's tokens and
// counters with those of the same text given as a string.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "platform/TextFile.h"
#include "tests/support/CaseName.h"
#include "tests/support/TempDir.h"
#include "tests/support/TokenDrain.h"
#include "tokenizer_test/SourceText.h"
#include "tokenizer_test/tokenizer.h"

namespace {

using testsupport::drain;
using testsupport::TokenWay;

// Compares what a Tokenizer gives from a file with what it gives from a string, then drives
// SourceText directly with blocks of a few bytes. A string is held whole from the start, so its
// outcome is a yardstick that block boundaries cannot touch. ofFile and ofString both go through
// outcomeOf, which collects tokens and counters in an Outcome. Reading a file drops the CR of a CR
// LF and a string keeps its bytes, so textMode must be applied to text with CR LF before it is
// given as a string.
struct Outcome {
    std::vector<std::string> tokens;
    std::int32_t lineCount = 0;
    std::int32_t braceLevel = 0;

    // The counters are compared too because a line feed missed inside a comment changes no token
    // and shows only in lineCount.
    bool operator==(const Outcome& other) const {
        return tokens == other.tokens && lineCount == other.lineCount && braceLevel == other.braceLevel;
    }
};

void PrintTo(const Outcome& outcome, std::ostream* out) {
    *out << outcome.tokens.size() << " tokens, lineCount " << outcome.lineCount << ", braceLevel "
         << outcome.braceLevel;
    // Only the last 12 tokens are printed, as the piece under test sits near the end: of 300
    // tokens the loop shows 288 to 299. With fewer than 12 it starts at 0, so the subtraction
    // cannot wrap.
    const std::size_t shown = std::min<std::size_t>(outcome.tokens.size(), 12);
    for (std::size_t i = outcome.tokens.size() - shown; i < outcome.tokens.size(); ++i)
        *out << " [" << outcome.tokens[i].substr(0, 40) << "]";
}

Outcome outcomeOf(Tokenizer& tokenizer, TokenWay way) {
    Outcome outcome;
    outcome.tokens = drain(tokenizer, way);
    // The counters move as tokens are taken, so they are read after the drain.
    outcome.lineCount = tokenizer.lineCount();
    outcome.braceLevel = tokenizer.braceLevel();
    return outcome;
}

Outcome ofString(const std::string& text) {
    Tokenizer tokenizer(text, false);
    return outcomeOf(tokenizer, TokenWay::kString);
}

Outcome ofFile(const std::string& path, TokenWay way) {
    Tokenizer tokenizer(path, true);
    return outcomeOf(tokenizer, way);
}

// Text mode: the CR of every CR LF goes.
std::string textMode(const std::string& bytes) {
    std::string text;
    // In b CR CR LF the first CR is followed by another CR and stays; only the second goes. A CR
    // that is the last byte stays as well.
    for (std::size_t i = 0; i < bytes.size(); ++i)
        if (!(bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n'))
            text += bytes[i];
    return text;
}

// A long comment (quick to pass), then ordinary tokens, lines and braces up
// to the piece: a tokenizer that loses its place at a boundary shows it in
// the tokens or the counters.
std::string filler(std::size_t size) {
    const std::string line = "int value = f(a, b) + 1; { x->y; }\n";
    // The line is 35 bytes, so 700 bytes are kept for ordinary text, and the comment with its four
    // mark bytes fills the rest; twenty lines then end exactly at size. A size below 704 would
    // wrap the subtraction in the next line.
    const std::size_t ordinary = 20 * line.size();
    std::string text = "/*" + std::string(size - ordinary - 4, '\n') + "*/";
    while (text.size() < size)
        text += line;
    text.resize(size);
    return text;
}

struct StraddleCase {
    const char* name;
    std::string piece;
};

class BlockBoundaryTest : public ::testing::TestWithParam<StraddleCase> {};

TEST_P(BlockBoundaryTest, FileGivesWhatTheStringGives) {
    const testsupport::TempDir dir;
    const std::string& piece = GetParam().piece;
    // From the piece wholly after the boundary to the piece wholly before it.
    for (std::size_t before = 0; before <= piece.size() + 1; ++before) {
        // The filler ends `before` bytes short of the boundary. For the piece {{}}{ and before =
        // 2, the first block ends with {{ and the next begins with }}{. The last round also puts
        // the space of the tail before the boundary.
        const std::string bytes = filler(SourceText::kBlockSize - before) + piece + " tail";
        const auto path = dir.write("straddle.c", bytes).string();
        const Outcome expected = ofString(textMode(bytes));
        for (const TokenWay way : testsupport::kTokenWays)
            EXPECT_EQ(ofFile(path, way), expected)
                << before << " bytes of the piece before the boundary, " << testsupport::nameOf(way);
    }
}

INSTANTIATE_TEST_SUITE_P(Pieces, BlockBoundaryTest,
                         ::testing::Values(StraddleCase{"identifier", " identifier_of_some_length "},
                                           StraddleCase{"whitespaceRun", "x \t\v\f  \t y"},
                                           StraddleCase{"punctuation", " a->b::c<<=d "},
                                           StraddleCase{"lineComment", " // a line comment {\nnext"},
                                           StraddleCase{"lineCommentCarriedOn", " // carried \\\n on\nnext"},
                                           StraddleCase{"blockComment", " /* block\n comment { */ next"},
                                           StraddleCase{"commentAfterToken", "token/* c */token//c\nx"},
                                           StraddleCase{"quotedString", " \"a quoted {string} \\\" here\" next"},
                                           StraddleCase{"singleQuoted", " x = '\\'' ; it's"},
                                           StraddleCase{"escapedQuoteMark", " a\\\"b "},
                                           StraddleCase{"crLf", "a\r\n\r\nb\r\r\n"}, StraddleCase{"loneCr", "a\r b\r"},
                                           StraddleCase{"braces", "{{}}{"},
                                           StraddleCase{"highAndNulBytes", std::string(" \xff\x80 a\0b \"\0\" ", 12)}),
                         testsupport::caseName<StraddleCase>);

// A token longer than several blocks is held whole and comes out whole.
TEST(BlockReadingTest, TokensLongerThanABlockComeOutWhole) {
    const testsupport::TempDir dir;
    // The extra 17 bytes keep the length from being a whole number of blocks.
    const std::size_t length = 3 * SourceText::kBlockSize + 17;
    const std::string identifier(length, 'x');
    const std::string quoted = "\"" + std::string(length, ' ') + "\"";
    const auto path =
        dir.write("long.c", "a " + identifier + " " + quoted + " /*" + std::string(length, '\n') + "*/ b").string();
    for (const TokenWay way : testsupport::kTokenWays) {
        const Outcome outcome = ofFile(path, way);
        EXPECT_EQ(outcome.tokens, (std::vector<std::string>{"a", identifier, quoted, "b"})) << testsupport::nameOf(way);
        // Only the comment holds line feeds, so the count must be exactly its length.
        EXPECT_EQ(outcome.lineCount, static_cast<std::int32_t>(length)) << testsupport::nameOf(way);
    }
}

TEST(BlockReadingTest, FileOfManyBlocksGivesWhatTheStringGives) {
    const testsupport::TempDir dir;
    std::string bytes;
    // Each round ends one line with CR LF and the next with a bare line feed. The brace in the
    // line comment has no partner, so counting it would shift braceLevel.
    for (int i = 0; bytes.size() < 5 * SourceText::kBlockSize; ++i)
        bytes += "line " + std::to_string(i) + " /* c */ \"s\\\"\" 'c' // end {\r\n{ x; }\n";
    const std::string path = dir.write("many.c", bytes).string();
    for (const TokenWay way : testsupport::kTokenWays)
        EXPECT_EQ(ofFile(path, way), ofString(textMode(bytes))) << testsupport::nameOf(way);
}

// The source itself, with blocks of a few bytes.
std::string heldFrom(SourceText& source, std::size_t from) {
    // The length is passed so that NUL bytes are kept. `from` must not be greater than size(), or
    // the subtraction wraps.
    return std::string(source.data() + from, source.size() - from);
}

TEST(SourceTextTest, KeepsWhatIsStillNeededAndReadsOn) {
    const testsupport::TempDir dir;
    SourceText source(std::make_unique<platform::TextFile>(dir.write("f.txt", "abcdefghij").string()), 4);
    EXPECT_EQ(source.size(), 0u);
    ASSERT_TRUE(source.readMore(0));
    EXPECT_EQ(heldFrom(source, 0), "abcd");
    // The argument is the offset of the first byte still needed: a, b and c are given up and d
    // moves to the front. Offsets taken before the call no longer fit. How many bytes follow d is
    // left open, so only the first is checked.
    ASSERT_TRUE(source.readMore(3));
    EXPECT_EQ(heldFrom(source, 0).substr(0, 1), "d");
    EXPECT_EQ(source.data()[source.size()], '\0');
    std::string all = heldFrom(source, 0);
    // Passing size() gives up everything held, so each fill is wholly new and can be appended
    // without repeats.
    while (source.readMore(source.size()))
        all += heldFrom(source, 0);
    EXPECT_EQ(all, "defghij");
    // The call that found no more input still dropped what was held.
    EXPECT_EQ(source.size(), 0u);
    EXPECT_FALSE(source.readMore(0));
}

TEST(SourceTextTest, GrowsForWhatMustStayAndEndsEveryFillWithNul) {
    const testsupport::TempDir dir;
    const std::string text(1000, 'q');
    SourceText source(std::make_unique<platform::TextFile>(dir.write("f.txt", text).string()), 8);
    // Keeping everything from offset 0 makes a buffer meant for blocks of 8 bytes hold all 1000.
    while (source.readMore(0))
        ASSERT_EQ(source.data()[source.size()], '\0');
    EXPECT_EQ(heldFrom(source, 0), text);
}

TEST(SourceTextTest, StringIsHeldWholeAndHasNoMore) {
    SourceText source(std::string("a\0b", 3));
    EXPECT_EQ(heldFrom(source, 0), std::string("a\0b", 3));
    EXPECT_EQ(source.data()[3], '\0');
    // False means that nothing was added, but the byte before offset 1 is dropped all the same, as
    // the next check shows.
    EXPECT_FALSE(source.readMore(1));
    EXPECT_EQ(heldFrom(source, 0), std::string("\0b", 2));
}

}  // namespace
