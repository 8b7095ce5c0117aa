/*
 * Checks how Tokenizer cuts C-like text into tokens by comparing whole token lists, so a missing,
 * extra or wrongly joined token fails a case. Table rows go through two parameterised fixtures:
 * one uses a newly built tokenizer as it is, the other first runs the row's configure function on
 * it. Separate tests cover the line and brace counters, which move as tokens are taken, early
 * stopping in forEachToken, and text read from files. The constructor's flag decides whether its
 * string is the text itself (false) or a path to read (true).
 */
#include "tokenizer_test/tokenizer.h"

#include <gtest/gtest.h>

#include <exception>
#include <functional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/CaseName.h"
#include "tests/support/TempDir.h"
#include "tests/support/TokenDrain.h"

namespace {

using Tokens = std::vector<std::string>;

using testsupport::drain;

Tokens tokensOf(const std::string& text) {
    Tokenizer tokenizer(text, false);
    return drain(tokenizer);
}

// Byte strings that may hold NUL.
template <std::size_t N>
std::string bytes(const char (&text)[N]) {
    // N counts the terminating NUL of the literal, so N - 1 drops just that one: "a\0b" has N = 4
    // and gives 3 bytes. Building a string from the bare pointer would stop at the first NUL and
    // give only "a".
    return std::string(text, N - 1);
}

// One row of a token table. The source is a std::string, not a char pointer, so that it can carry
// the NUL bytes made by bytes().
struct TokenCase {
    const char* name;
    std::string source;
    Tokens tokens;
};

// GoogleTest finds this overload by argument-dependent lookup, so it must stay in the namespace of
// TokenCase. Without it, a failing case would be shown as a dump of the object's raw bytes.
void PrintTo(const TokenCase& c, std::ostream* out) {
    *out << c.name;
}

class TokenSplitTest : public ::testing::TestWithParam<TokenCase> {};

TEST_P(TokenSplitTest, GivesTheseTokens) {
    EXPECT_EQ(tokensOf(GetParam().source), GetParam().tokens) << GetParam().source;
}

// These rows fix the grouping under the default settings. Neighbouring punctuation joins into one
// token, so "p=&q" gives "=&" and "a<<b" gives "<<", while parentheses, braces and semicolons
// stand alone. A dot is punctuation even between digits, which is why "3.14" makes three tokens.
INSTANTIATE_TEST_SUITE_P(WorkedExamples, TokenSplitTest,
                         ::testing::Values(TokenCase{"call", "a(b)", {"a", "(", "b", ")"}},
                                           TokenCase{"compoundOperator", "a+=b", {"a", "+=", "b"}},
                                           TokenCase{"arrowAndScope", "x->y::z", {"x", "->", "y", "::", "z"}},
                                           TokenCase{"number", "3.14", {"3", ".", "14"}},
                                           TokenCase{
                                               "statement", "if (x) { y; }", {"if", "(", "x", ")", "{", "y", ";", "}"}},
                                           TokenCase{"emptyBlockComment", "a/**/b", {"a", "b"}},
                                           TokenCase{"punctuationRun", "p=&q", {"p", "=&", "q"}},
                                           TokenCase{"lineFeedIsAToken", "a\nb", {"a", "\n", "b"}},
                                           TokenCase{"lineCommentTakesItsLineFeed", "a // c\nb", {"a", "b"}},
                                           TokenCase{"doubleQuotedString", "s=\"a b\";", {"s", "=", "\"a b\"", ";"}},
                                           TokenCase{"singleQuotedString", "x='a'", {"x", "=", "'a'"}},
                                           TokenCase{"baseSetHasNoAngles", "a<<b", {"a", "<<", "b"}},
                                           TokenCase{"identifierCharacters", "_a1 b_2", {"_a1", "b_2"}}),
                         testsupport::caseName<TokenCase>);

// A line feed is a token only in some places. At the start of the text or straight after a comment
// it is skipped; elsewhere each one counts, so "a\n\nb" holds two. Spaces before it change
// nothing: "a  \n" still gives "a" and the line feed.
INSTANTIATE_TEST_SUITE_P(Whitespace, TokenSplitTest,
                         ::testing::Values(TokenCase{"empty", "", {}}, TokenCase{"onlySpaces", "   ", {}},
                                           TokenCase{"leadingSpaces", "  x", {"x"}},
                                           TokenCase{"leadingLineFeedIsSkipped", "\nA", {"A"}},
                                           TokenCase{"spacesBeforeLineFeed", "a  \n", {"a", "\n"}},
                                           TokenCase{"twoLineFeeds", "a\n\nb", {"a", "\n", "\n", "b"}},
                                           TokenCase{"otherWhitespace", "a\t\v\f\rb", {"a", "b"}},
                                           TokenCase{"carriageReturnOfAStringIsWhitespace", "a\r\nb", {"a", "\n", "b"}},
                                           TokenCase{"lineFeedAfterCommentIsSkipped", "a /* c */\nb", {"a", "b"}}),
                         testsupport::caseName<TokenCase>);

INSTANTIATE_TEST_SUITE_P(Comments, TokenSplitTest,
                         ::testing::Values(TokenCase{"backslashContinuesLineComment", "a // c\\\nd\ne", {"a", "e"}},
                                           TokenCase{"closedByItsOwnAsterisk", "/*/ x */", {"x", "*/"}},
                                           TokenCase{"backslashStopsComment", "a\\/*b*/", {"a", "\\/*", "b", "*/"}},
                                           TokenCase{"slashIsPutBack", "+//c\nd", {"+", "d"}},
                                           TokenCase{"blockCommentAfterToken", "x/* y */z", {"x", "z"}},
                                           TokenCase{"unterminatedBlockComment", "a /* b\nc", {"a"}},
                                           TokenCase{"lineCommentAtTheEnd", "a // b", {"a"}},
                                           TokenCase{"commentsInARow", "/* a */ // b\n/* c */d", {"d"}}),
                         testsupport::caseName<TokenCase>);

// Whether a quote closes a string depends on how many backslashes stand before it. After two, the
// pair is an escaped backslash and the quote closes; after three, the last one escapes the quote
// and the string runs on to the next quote. An unclosed string reaches to the end of the text, so
// "it's" gives "it" and "'s".
INSTANTIATE_TEST_SUITE_P(
    Quotes, TokenSplitTest,
    ::testing::Values(TokenCase{"escapedQuoteOpensNothing", "a\\\"b", {"a", "\\\"", "b"}},
                      TokenCase{"escapedQuoteKeepsStringOpen", "\"a\\\"b\"", {"\"a\\\"b\""}},
                      TokenCase{"escapedBackslashLetsItClose", "\"a\\\\\"b", {"\"a\\\\\"", "b"}},
                      TokenCase{"threeBackslashesEscapeTheQuote", "\"\\\\\\\"\"", {"\"\\\\\\\"\""}},
                      TokenCase{"quoteIsPutBack", "=\"", {"=", "\""}},
                      TokenCase{"apostropheOpensAString", "it's", {"it", "'s"}},
                      TokenCase{"emptyStrings", "\"\"''", {"\"\"", "''"}},
                      TokenCase{"otherQuoteInside", "\"it's\" 'say \"hi\"'", {"\"it's\"", "'say \"hi\"'"}},
                      TokenCase{"markupInsideAString", "\"/* { // }\n\"", {"\"/* { // }\n\""}},
                      TokenCase{"unterminatedString", "x \"a b", {"x", "\"a b"}}),
    testsupport::caseName<TokenCase>);

// A byte 0xFF is an ordinary byte and NUL is one too; both group with
// punctuation, like every byte from 0x80 up.
INSTANTIATE_TEST_SUITE_P(Bytes, TokenSplitTest,
                         ::testing::Values(TokenCase{"highBytesArePunctuation", "a\x80\xfe+b", {"a", "\x80\xfe+", "b"}},
                                           TokenCase{"byteFFDoesNotEndTheInput",
                                                     "a\xff"
                                                     "c",
                                                     {"a", "\xff", "c"}},
                                           TokenCase{"byteFFAlone", "\xff", {"\xff"}},
                                           TokenCase{"byteFFInAString", "\"\xff\" x", {"\"\xff\"", "x"}},
                                           TokenCase{"nulDoesNotEndTheInput", bytes("a\0b"), {"a", bytes("\0"), "b"}},
                                           TokenCase{"nulAtTheStart", bytes("\0a"), {bytes("\0"), "a"}},
                                           TokenCase{"nulInAString", bytes("'\0' x"), {bytes("'\0'"), "x"}}),
                         testsupport::caseName<TokenCase>);

struct SettingCase {
    const char* name;
    // Runs once on the new tokenizer, before the first token is taken, so the settings govern the
    // whole source.
    std::function<void(Tokenizer&)> configure;
    std::string source;
    Tokens tokens;
};

void PrintTo(const SettingCase& c, std::ostream* out) {
    *out << c.name;
}

class TokenizerSettingTest : public ::testing::TestWithParam<SettingCase> {};

TEST_P(TokenizerSettingTest, GivesTheseTokens) {
    Tokenizer tokenizer(GetParam().source, false);
    GetParam().configure(tokenizer);
    EXPECT_EQ(drain(tokenizer), GetParam().tokens) << GetParam().source;
}

// A caller's set takes the place of the base set instead of adding to it. With only "+" special,
// "((a+=b\n" keeps "((" joined, splits "+" from "=", and gives no token for the final line feed,
// which the base set would have returned.
INSTANTIATE_TEST_SUITE_P(SpecialSets, TokenizerSettingTest,
                         ::testing::Values(SettingCase{"modeOneAddsAngles",
                                                       [](Tokenizer& subject) { subject.setSpecialMode(1); },
                                                       "a<<b",
                                                       {"a", "<", "<", "b"}},
                                           SettingCase{"modeOneAddsBang",
                                                       [](Tokenizer& subject) { subject.setSpecialMode(1); },
                                                       "x!=y",
                                                       {"x", "!", "=", "y"}},
                                           SettingCase{"modeZeroRestoresBaseSet",
                                                       [](Tokenizer& subject) {
                                                           subject.setSpecialMode(1);
                                                           // The second call has to undo the first: if the sets
                                                           // added up, "!" would stay special and "!=" would
                                                           // come out as two tokens.
                                                           subject.setSpecialMode(0);
                                                       },
                                                       "x!=y",
                                                       {"x", "!=", "y"}},
                                           SettingCase{"otherModesAreTheBaseSet",
                                                       [](Tokenizer& subject) { subject.setSpecialMode(7); },
                                                       "a<<b;",
                                                       {"a", "<<", "b", ";"}},
                                           SettingCase{"callersSetReplacesTheBaseSet",
                                                       [](Tokenizer& subject) { subject.setSpecialChars("+"); },
                                                       "((a+=b\n",
                                                       {"((", "a", "+", "=", "b"}},
                                           // A special letter or underscore ends an identifier run.
                                           SettingCase{"identifierCharactersCanBeSpecial",
                                                       [](Tokenizer& subject) { subject.setSpecialChars("x_"); },
                                                       "axb_1 x",
                                                       {"a", "x", "b", "_", "1", "x"}},
                                           SettingCase{"byteFFCanBeSpecial",
                                                       [](Tokenizer& subject) { subject.setSpecialChars("\xff"); },
                                                       "+\xff+",
                                                       {"+", "\xff", "+"}},
                                           // A NUL byte in the special set must not meet a fresh window.
                                           SettingCase{"nulCanBeSpecial",
                                                       [](Tokenizer& subject) { subject.setSpecialChars(bytes("\0")); },
                                                       bytes("\0+\0"),
                                                       {bytes("\0"), "+", bytes("\0")}}),
                         testsupport::caseName<SettingCase>);

INSTANTIATE_TEST_SUITE_P(SingleQuotes, TokenizerSettingTest,
                         ::testing::Values(SettingCase{"offMakesTheQuoteSpecial",
                                                       [](Tokenizer& subject) { subject.setSingleQuotes(false); },
                                                       "'a'",
                                                       {"'", "a", "'"}},
                                           SettingCase{"offKeepsDoubleQuotes",
                                                       [](Tokenizer& subject) { subject.setSingleQuotes(false); },
                                                       "it's \"a b\"",
                                                       {"it", "'", "s", "\"a b\""}},
                                           SettingCase{"onKeepsThemOpeningStrings",
                                                       [](Tokenizer& subject) { subject.setSingleQuotes(true); },
                                                       "'a b' x'c'",
                                                       {"'a b'", "x", "'c'"}},
                                           SettingCase{"onAfterOffTurnsThemBackOn",
                                                       [](Tokenizer& subject) {
                                                           subject.setSingleQuotes(false);
                                                           // Turning quoting off twice must leave nothing
                                                           // behind that a single switch back on does not undo,
                                                           // so the repeated call is deliberate.
                                                           subject.setSingleQuotes(false);
                                                           subject.setSingleQuotes(true);
                                                       },
                                                       "'a b'",
                                                       {"'a b'"}},
                                           // Quoting on would make "'a b'" one token.
                                           SettingCase{"newSpecialSetDropsTheQuoteButKeepsQuotingOff",
                                                       [](Tokenizer& subject) {
                                                           subject.setSingleQuotes(false);
                                                           // Must come after quoting is turned off. In the
                                                           // other order the row would no longer show that the
                                                           // setting outlives a change of the special set.
                                                           subject.setSpecialMode(0);
                                                       },
                                                       "x 'a b'",
                                                       {"x", "'", "a", "b", "'"}}),
                         testsupport::caseName<SettingCase>);

TEST(TokenizerTest, SpecialModeIsTheOneSetLast) {
    Tokenizer tokenizer("x", false);
    EXPECT_EQ(tokenizer.specialMode(), 0);
    tokenizer.setSpecialMode(1);
    EXPECT_EQ(tokenizer.specialMode(), 1);
    tokenizer.setSpecialChars("+");
    // A caller's own set is reported as mode 2, though no mode number was passed.
    EXPECT_EQ(tokenizer.specialMode(), 2);
    tokenizer.setSpecialMode(5);
    // An unlisted mode is reported as given, not turned into 0, even though such modes split like
    // the base set.
    EXPECT_EQ(tokenizer.specialMode(), 5);
}

// Expected counters once the whole source has been consumed.
struct CounterCase {
    const char* source;
    int lineCount;
    int braceLevel;
};

// The long row has six line feeds: after "a", inside the block comment, inside the string, after
// the string, after the backslash that continues the line comment, and after "d". Unlike tokens,
// skipped line feeds still count, as "\nA" shows with 1. The brace level has no floor, so "} }"
// ends at -2, and a backslash does not hide a brace, so "\{" raises it to 1.
TEST(TokenizerTest, CountsLineFeedsEverywhereAndBracesOutsideCommentsAndStrings) {
    const CounterCase cases[] = {
        {"a /* { */ b {", 0, 1},
        {"{ \"}\" }", 0, 0},
        {"} }", 0, -2},
        {"'{' // {\n{", 1, 1},
        {"\\{", 0, 1},
        {"\nA", 1, 0},
        {"a\n/* x\ny */ \"s\nt\"\n// c\\\nd\n", 6, 0},
        {"/* { unterminated", 0, 0},
    };
    for (const auto& c : cases) {
        Tokenizer tokenizer(c.source, false);
        // Only the side effect matters here: the counters are final once the last token has been
        // taken.
        drain(tokenizer);
        EXPECT_EQ(tokenizer.lineCount(), c.lineCount) << c.source;
        EXPECT_EQ(tokenizer.braceLevel(), c.braceLevel) << c.source;
    }
}

TEST(TokenizerTest, BraceLevelFollowsTheTokens) {
    Tokenizer tokenizer("{ a { b } }", false);
    // The level already includes the token just returned: an opening brace reports the raised
    // level and a closing one the lowered level. The last row is the end of input, where nextToken
    // gives an empty string and the level stays put.
    const std::vector<std::pair<std::string, int>> expected = {{"{", 1}, {"a", 1}, {"{", 2}, {"b", 2},
                                                               {"}", 1}, {"}", 0}, {"", 0}};
    for (const auto& [token, level] : expected) {
        // Has to come before the level check, since taking the token is what moves the level.
        EXPECT_EQ(tokenizer.nextToken(), token);
        EXPECT_EQ(tokenizer.braceLevel(), level) << "after " << token;
    }
}

TEST(TokenizerTest, KeepsItsOwnCopyOfTheText) {
    // The argument is a temporary that is destroyed at the end of this statement. A tokenizer that
    // kept only a view or pointer would read freed memory in the drain below.
    Tokenizer tokenizer(std::string("left right"), false);
    EXPECT_EQ(drain(tokenizer), (Tokens{"left", "right"}));
}

// A handler that keeps its own state, as a function object may: the tokens
// found many at a time and those the rules find must reach the same object.
class StopAfter {
public:
    // The limit must be at least 1. With 0 the first decrement would wrap the unsigned counter to
    // its largest value and the handler would practically never stop. The vector must outlive the
    // handler, which keeps only its address.
    StopAfter(std::size_t most, Tokens& seen) : left_(most), seen_(&seen) {}
    bool operator()(std::string_view token) {
        // Copies the characters into a string, so the collected tokens do not depend on how long
        // the view stays valid.
        seen_->emplace_back(token);
        // True asks for more tokens. The token is stored before the count drops, so with a limit
        // of 12 the twelfth is kept and its call returns false.
        return --left_ > 0;
    }

private:
    // Held by value, so copies of the handler count separately. If forEachToken used one copy for
    // plain text and another for the rest, more than 12 tokens would be collected and the test
    // would fail.
    std::size_t left_;
    // A pointer, so that copies still append to the same vector and any surplus tokens become
    // visible.
    Tokens* seen_;
};

TEST(TokenizerTest, ForEachTokenHandsEveryTokenToTheOneHandler) {
    // More than 32 bytes of plain text on each side of a quoted string.
    Tokenizer tokenizer(
        "alpha beta gamma delta epsilon zeta eta theta \"quoted\" iota kappa lambda mu nu xi "
        "omicron pi rho sigma tau",
        false);
    Tokens seen;
    tokenizer.forEachToken(StopAfter(12, seen));
    EXPECT_EQ(seen, (Tokens{"alpha", "beta", "gamma", "delta", "epsilon", "zeta", "eta", "theta", "\"quoted\"", "iota",
                            "kappa", "lambda"}));
    // Stopping early must neither lose nor repeat tokens: "lambda" was the twelfth, so the next
    // one taken is "mu", even if the tokenizer had looked further ahead.
    EXPECT_EQ(drain(tokenizer), (Tokens{"mu", "nu", "xi", "omicron", "pi", "rho", "sigma", "tau"}));
}

// GoogleTest builds a new fixture object for each test, so each gets its own TempDir and the name
// source.c can be reused.
class FileSourceTest : public ::testing::Test {
protected:
    Tokens tokensOfFile(const std::string& content) {
        Tokenizer tokenizer(dir.write("source.c", content).string(), true);
        return drain(tokenizer);
    }

    testsupport::TempDir dir;
};

TEST_F(FileSourceTest, ReadsTheFileInTextMode) {
    // The line end inside the string is the telling one. Elsewhere a carriage return is whitespace
    // and would vanish anyway, but within quotes it would stay in the token unless CR LF is turned
    // into a single line feed. The lone carriage return separates "lone" from "cr" without adding
    // to the five lines counted.
    const std::string content = "int a;\r\n// note\r\ns = \"x\r\ny\";\r\nlone\rcr\r\n";
    Tokenizer tokenizer(dir.write("source.c", content).string(), true);
    EXPECT_EQ(drain(tokenizer), (Tokens{"int", "a", ";", "\n", "s", "=", "\"x\ny\"", ";", "\n", "lone", "cr", "\n"}));
    EXPECT_EQ(tokenizer.lineCount(), 5);
}

TEST_F(FileSourceTest, EveryByteOfTheFileIsRead) {
    // The literal is split because "b" is a hex digit: written in one piece, the escape would take
    // it in as "\xffb". The joined literal gives five bytes, with the NUL in the middle.
    EXPECT_EQ(tokensOfFile(bytes("a\xff"
                                 "b\0c")),
              (Tokens{"a", "\xff", "b", bytes("\0"), "c"}));
}

TEST_F(FileSourceTest, EmptyFileHasNoTokens) {
    EXPECT_EQ(tokensOfFile(""), Tokens{});
}

TEST_F(FileSourceTest, BackslashesSeparateThePath) {
    dir.write("sub/inner.c", "f(x);");
    // The file is written with a forward slash but opened with backslashes. Where a backslash is
    // an ordinary file name character, as on Linux, this works only if the tokenizer converts the
    // separators.
    Tokenizer tokenizer(dir.path().string() + "\\sub\\inner.c", true);
    EXPECT_EQ(drain(tokenizer), (Tokens{"f", "(", "x", ")", ";"}));
}

TEST_F(FileSourceTest, UnopenableFileThrowsWithItsPath) {
    // The second path exists but is a directory. Linux lets a directory be opened for reading and
    // reports the error only at the read, so checking the open alone would not be enough.
    for (const std::string& path : {(dir.path() / "absent.c").string(), dir.path().string()}) {
        try {
            Tokenizer tokenizer(path, true);
            // Reached only when the constructor returns normally; a throw skips it.
            ADD_FAILURE() << "no exception for " << path;
        } catch (const std::exception& error) {
            EXPECT_EQ(std::string(error.what()), "can't open " + path);
            // Catching the base class and testing the type here turns a wrong exception type into
            // a failed check, after its message has been compared too.
            EXPECT_NE(dynamic_cast<const std::runtime_error*>(&error), nullptr);
        }
    }
}

TEST(TokenizerTest, EmptySourceHasNoInputEvenAsAFile) {
    // The true pass separates an empty source from a path that cannot be opened: the constructor
    // must not throw, and there are simply no tokens and no lines.
    for (const bool sourceIsFile : {false, true}) {
        Tokenizer tokenizer("", sourceIsFile);
        EXPECT_EQ(drain(tokenizer), Tokens{});
        EXPECT_EQ(tokenizer.lineCount(), 0);
    }
}

}  // namespace
