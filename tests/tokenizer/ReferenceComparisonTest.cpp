// The Tokenizer against the reference tokenizer, a plain transcription of the
// token rules: the same tokens, line count and brace level after every token,
// on random text (seeded, so a failure repeats), on large files whose tricky
// constructs straddle every likely read-block boundary, and on real headers.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <ostream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/CaseName.h"
#include "tests/support/ReferenceTokenizer.h"
#include "tests/support/TempDir.h"
#include "tests/support/TokenDrain.h"
#include "tokenizer_test/tokenizer.h"

namespace {

using testsupport::ReferenceTokenizer;
using testsupport::TokenWay;
using Tokens = std::vector<std::string>;

// Byte strings that may hold NUL.
template <std::size_t N>
std::string bytes(const char (&text)[N]) {
    return std::string(text, N - 1);
}

// `text` with every byte outside printable ASCII written as \xNN.
std::string printable(const std::string& text) {
    std::ostringstream out;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte < 0x7f && c != '\\') {
            out << c;
        } else {
            static const char kHex[] = "0123456789abcdef";
            out << "\\x" << kHex[byte >> 4] << kHex[byte & 0xf];
        }
    }
    return out.str();
}

// One call of a setting operation, made on either tokenizer alike.
struct Setting {
    enum Kind { kSpecialMode, kSpecialChars, kSingleQuotes };
    Kind kind;
    std::int32_t mode = 0;
    std::string chars;
    bool on = false;

    template <typename Subject>
    void applyTo(Subject& subject) const {
        switch (kind) {
        case kSpecialMode: subject.setSpecialMode(mode); break;
        case kSpecialChars: subject.setSpecialChars(chars); break;
        case kSingleQuotes: subject.setSingleQuotes(on); break;
        }
    }
};

Setting specialMode(std::int32_t mode) {
    return Setting{Setting::kSpecialMode, mode, "", false};
}

Setting specialChars(const std::string& chars) {
    return Setting{Setting::kSpecialChars, 0, chars, false};
}

Setting singleQuotes(bool on) {
    return Setting{Setting::kSingleQuotes, 0, "", on};
}

using Settings = std::vector<Setting>;

// The bytes random text is made of, weighted towards those the rules treat
// specially; a few pairs make comment marks, escapes and line ends likely.
const std::vector<std::string> kPieces = {
    "\"",        "\"",   "'",    "'",    "\\", "\\", "/", "/",  "*",  "*",  "{",    "}",    "\r",   "\n",  "\n",
    bytes("\0"), "\x80", "\xfe", "\xff", "a",  "b",  "x", "_",  "1",  " ",  " ",    "\t",   "\v",   "\f",  "(",
    ")",         ";",    ".",    "<",    "!",  "+",  "=", "/*", "*/", "//", "\\\n", "\r\n", "\\\\", "\\\""};

// A special set drawn from the same bytes, identifier characters included.
const std::string kSpecialCandidates = bytes(
    "\"'\\/*{}\n\r\0\x80\xff"
    "ax_1 (;.<!+=");

class RandomSource {
public:
    explicit RandomSource(std::uint32_t seed) : engine_(seed) {}

    std::size_t below(std::size_t count) { return std::uniform_int_distribution<std::size_t>(0, count - 1)(engine_); }

    std::string text(std::size_t pieces) {
        std::string out;
        for (std::size_t i = 0; i < pieces; ++i)
            out += kPieces[below(kPieces.size())];
        return out;
    }

    std::string specialSet() {
        std::string chars;
        for (std::size_t count = below(7); count > 0; --count)
            chars += kSpecialCandidates[below(kSpecialCandidates.size())];
        return chars;
    }

    Setting setting() {
        switch (below(4)) {
        case 0: return specialMode(static_cast<std::int32_t>(below(4)) - 1);
        case 1: return specialChars(specialSet());
        default: return singleQuotes(below(2) == 1);
        }
    }

private:
    std::mt19937 engine_;
};

// Called between two tokens with the number of tokens taken so far.
using BetweenTokens = std::function<Settings(std::size_t)>;

::testing::AssertionResult differ(std::size_t index, const std::string& what) {
    return ::testing::AssertionFailure() << "token " << index << ": " << what;
}

// The first value besides the tokens on which the two disagree, described;
// empty when they agree on all.
std::string counterDifference(const Tokenizer& subject, const ReferenceTokenizer& reference) {
    const struct {
        const char* name;
        std::int32_t subject;
        std::int32_t reference;
    } values[] = {{"lineCount", subject.lineCount(), reference.lineCount()},
                  {"braceLevel", subject.braceLevel(), reference.braceLevel()},
                  {"specialMode", subject.specialMode(), reference.specialMode()}};
    for (const auto& value : values) {
        if (value.subject != value.reference)
            return std::string(value.name) + " " + std::to_string(value.subject) + ", reference " +
                   std::to_string(value.reference);
    }
    return "";
}

// Takes every token of both, the subject's `way`, checking after each that
// they agree on it, on both counters and on the special mode; `between` may
// change the settings of both as they go.
::testing::AssertionResult agree(Tokenizer& subject, ReferenceTokenizer& reference, TokenWay way,
                                 const BetweenTokens& between) {
    constexpr int kCallsAfterTheEnd = 2;
    int emptyCalls = 0;
    for (std::size_t index = 0; emptyCalls <= kCallsAfterTheEnd; ++index) {
        const std::string token = testsupport::takeToken(subject, way, index);
        const std::string expected = reference.nextToken();
        if (token != expected)
            return differ(index, "\"" + printable(token) + "\", reference \"" + printable(expected) + "\"");
        const std::string counters = counterDifference(subject, reference);
        if (!counters.empty())
            return differ(index, counters);
        emptyCalls += token.empty() ? 1 : 0;
        if (between) {
            for (const Setting& setting : between(index)) {
                setting.applyTo(subject);
                setting.applyTo(reference);
            }
        }
    }
    return ::testing::AssertionSuccess();
}

// As agree, for tokens taken in batches: the counters need only agree after
// each batch, and the settings change between batches. A batch that went on
// to the end of the input leaves the counters where the end does, as the
// reference's call that finds no token more.
::testing::AssertionResult agreeInBatches(Tokenizer& subject, ReferenceTokenizer& reference,
                                          const BetweenTokens& between) {
    constexpr int kCallsAfterTheEnd = 2;
    int emptyCalls = 0;
    for (std::size_t index = 0, batchIndex = 0; emptyCalls <= kCallsAfterTheEnd; ++batchIndex) {
        const testsupport::Batch batch = testsupport::takeBatch(subject, batchIndex);
        for (const std::string& token : batch.tokens) {
            const std::string expected = reference.nextToken();
            if (token != expected)
                return differ(index, "\"" + printable(token) + "\", reference \"" + printable(expected) + "\"");
            ++index;
        }
        if (batch.reachedEnd) {
            const std::string expected = reference.nextToken();
            if (!expected.empty())
                return differ(index, "the end, reference \"" + printable(expected) + "\"");
            emptyCalls += batch.tokens.empty() ? 1 : 0;
        }
        const std::string counters = counterDifference(subject, reference);
        if (!counters.empty())
            return differ(index, counters + " after a batch");
        if (between) {
            for (const Setting& setting : between(index)) {
                setting.applyTo(subject);
                setting.applyTo(reference);
            }
        }
    }
    return ::testing::AssertionSuccess();
}

// The agreement for each way of taking the tokens.
::testing::AssertionResult agreeOn(const std::string& source, bool sourceIsFile, const Settings& settings,
                                   const BetweenTokens& between = nullptr) {
    for (const TokenWay way : testsupport::kTokenWays) {
        Tokenizer subject(source, sourceIsFile);
        ReferenceTokenizer reference(source, sourceIsFile);
        for (const Setting& setting : settings) {
            setting.applyTo(subject);
            setting.applyTo(reference);
        }
        ::testing::AssertionResult agreed = way == TokenWay::kBatches ? agreeInBatches(subject, reference, between)
                                                                      : agree(subject, reference, way, between);
        if (!agreed)
            return agreed << " (" << testsupport::nameOf(way) << ")";
    }
    return ::testing::AssertionSuccess();
}

// What countTokens gives, after `taken` tokens of nextToken, against the
// reference drained the same way: as many tokens, the same counters at the
// end, and nothing left after.
::testing::AssertionResult countAgreesOn(const std::string& source, bool sourceIsFile, const Settings& settings,
                                         std::size_t taken = 0) {
    Tokenizer subject(source, sourceIsFile);
    ReferenceTokenizer reference(source, sourceIsFile);
    for (const Setting& setting : settings) {
        setting.applyTo(subject);
        setting.applyTo(reference);
    }
    for (std::size_t index = 0; index < taken; ++index) {
        const std::string token = subject.nextToken();
        if (token != reference.nextToken())
            return differ(index, "\"" + printable(token) + "\" before counting");
    }
    std::size_t expected = 0;
    while (!reference.nextToken().empty())
        ++expected;
    const std::size_t counted = subject.countTokens();
    if (counted != expected)
        return ::testing::AssertionFailure() << "counted " << counted << ", reference " << expected;
    const std::string counters = counterDifference(subject, reference);
    if (!counters.empty())
        return ::testing::AssertionFailure() << "after counting: " << counters;
    if (subject.countTokens() != 0 || !subject.nextToken().empty())
        return ::testing::AssertionFailure() << "tokens left after counting";
    return ::testing::AssertionSuccess();
}

// The reference must itself follow the rules, or agreeing with it proves
// nothing: the rules' worked examples and the edge cases that pin down the
// window, the put-back and the escape flag.
struct ReferenceCase {
    const char* name;
    Settings settings;
    std::string source;
    Tokens tokens;
};

void PrintTo(const ReferenceCase& c, std::ostream* out) {
    *out << c.name;
}

class ReferenceRulesTest : public ::testing::TestWithParam<ReferenceCase> {};

TEST_P(ReferenceRulesTest, GivesTheseTokens) {
    ReferenceTokenizer reference(GetParam().source, false);
    for (const Setting& setting : GetParam().settings)
        setting.applyTo(reference);
    Tokens tokens;
    for (std::string token = reference.nextToken(); !token.empty(); token = reference.nextToken())
        tokens.push_back(token);
    EXPECT_EQ(tokens, GetParam().tokens);
    EXPECT_EQ(reference.nextToken(), "");
}

INSTANTIATE_TEST_SUITE_P(
    Reference, ReferenceRulesTest,
    ::testing::Values(
        ReferenceCase{"call", {}, "a(b)", {"a", "(", "b", ")"}},
        ReferenceCase{"arrowAndScope", {}, "x->y::z", {"x", "->", "y", "::", "z"}},
        ReferenceCase{"number", {}, "3.14", {"3", ".", "14"}},
        ReferenceCase{"lineFeedToken", {}, "a  \n\nb", {"a", "\n", "\n", "b"}},
        ReferenceCase{"leadingLineFeedSkipped", {}, "\nA", {"A"}},
        ReferenceCase{"lineCommentCarriedOn", {}, "a // c\\\nd\ne", {"a", "e"}},
        ReferenceCase{"commentClosedByItsOwnAsterisk", {}, "/*/ x */", {"x", "*/"}},
        ReferenceCase{"backslashStopsComment", {}, "a\\/*b*/", {"a", "\\/*", "b", "*/"}},
        ReferenceCase{"slashPutBack", {}, "+//c\nd", {"+", "d"}},
        ReferenceCase{"escapedQuoteOpensNothing", {}, "a\\\"b", {"a", "\\\"", "b"}},
        ReferenceCase{"escapedQuoteInside", {}, "\"a\\\"b\" \"c\\\\\"d", {"\"a\\\"b\"", "\"c\\\\\"", "d"}},
        ReferenceCase{"loneQuote", {}, "=\"", {"=", "\""}}, ReferenceCase{"apostrophe", {}, "it's", {"it", "'s"}},
        ReferenceCase{"byteFFIsAByte",
                      {},
                      "a\xff"
                      "c",
                      {"a", "\xff", "c"}},
        ReferenceCase{"nulIsAByte", {}, bytes("a\0b"), {"a", bytes("\0"), "b"}},
        ReferenceCase{"modeOne", {specialMode(1)}, "x!=y", {"x", "!", "=", "y"}},
        ReferenceCase{"quotesOff", {singleQuotes(false)}, "'a'", {"'", "a", "'"}},
        ReferenceCase{
            "quotesOffThenNewSet", {singleQuotes(false), specialMode(0)}, "x 'a b'", {"x", "'", "a", "b", "'"}},
        ReferenceCase{
            "quotesBackOn", {singleQuotes(false), singleQuotes(false), singleQuotes(true)}, "'a b'", {"'a b'"}},
        ReferenceCase{"specialLetter", {specialChars("x")}, "axb x1", {"a", "x", "b", "x", "1"}}),
    testsupport::caseName<ReferenceCase>);

TEST(ReferenceRulesTest, CountsLinesAndBraces) {
    ReferenceTokenizer reference("a /* { */ b {\n\"}\" // }\n", false);
    while (!reference.nextToken().empty()) {
    }
    EXPECT_EQ(reference.lineCount(), 2);
    EXPECT_EQ(reference.braceLevel(), 1);
}

TEST(ReferenceRulesTest, UnopenableFileThrowsWithItsPath) {
    const testsupport::TempDir dir;
    const std::string path = (dir.path() / "absent.c").string();
    try {
        ReferenceTokenizer reference(path, true);
        ADD_FAILURE() << "no exception";
    } catch (const std::runtime_error& error) {
        EXPECT_EQ(std::string(error.what()), "can't open " + path);
    }
}

// Every way of setting a tokenizer up before its first token.
struct SetupCase {
    const char* name;
    Settings settings;
};

void PrintTo(const SetupCase& c, std::ostream* out) {
    *out << c.name;
}

const SetupCase kSetups[] = {
    {"baseSet", {}},
    {"modeOne", {specialMode(1)}},
    {"modeOneThenZero", {specialMode(1), specialMode(0)}},
    {"otherMode", {specialMode(-7)}},
    {"ownSetOfPunctuation", {specialChars("+=;\n")}},
    {"ownSetWithIdentifierCharacters", {specialChars("x_1{")}},
    {"ownSetWithQuotesAndSlashes", {specialChars("\"'/\\*")}},
    {"ownSetWithOddBytes", {specialChars(bytes("\0\xff\x80 \r"))}},
    {"emptyOwnSet", {specialChars("")}},
    {"singleQuotesOff", {singleQuotes(false)}},
    {"singleQuotesOn", {singleQuotes(true)}},
    {"singleQuotesOffThenModeOne", {singleQuotes(false), specialMode(1)}},
    {"modeOneThenSingleQuotesOff", {specialMode(1), singleQuotes(false)}},
    {"singleQuotesOffTwiceThenOn", {singleQuotes(false), singleQuotes(false), singleQuotes(true)}},
};

class SetupComparisonTest : public ::testing::TestWithParam<SetupCase> {};

TEST_P(SetupComparisonTest, RandomStrings) {
    RandomSource random(20240611);
    for (int input = 0; input < 3000; ++input) {
        const std::string text = random.text(random.below(60));
        ASSERT_TRUE(agreeOn(text, false, GetParam().settings))
            << "input " << input << ": \"" << printable(text) << "\"";
    }
}

TEST_P(SetupComparisonTest, RandomFiles) {
    const testsupport::TempDir dir;
    RandomSource random(77);
    for (int input = 0; input < 200; ++input) {
        const std::string content = random.text(random.below(400));
        const std::string path = dir.write("random.c", content).string();
        ASSERT_TRUE(agreeOn(path, true, GetParam().settings))
            << "input " << input << ": \"" << printable(content) << "\"";
    }
}

TEST_P(SetupComparisonTest, RandomStringsCounted) {
    RandomSource random(515);
    for (int input = 0; input < 3000; ++input) {
        const std::string text = random.text(random.below(60));
        const std::size_t taken = random.below(4);
        ASSERT_TRUE(countAgreesOn(text, false, GetParam().settings, taken))
            << "input " << input << " after " << taken << " tokens: \"" << printable(text) << "\"";
    }
}

TEST_P(SetupComparisonTest, RandomFilesCounted) {
    const testsupport::TempDir dir;
    RandomSource random(616);
    for (int input = 0; input < 200; ++input) {
        const std::string content = random.text(random.below(400));
        const std::string path = dir.write("random.c", content).string();
        ASSERT_TRUE(countAgreesOn(path, true, GetParam().settings))
            << "input " << input << ": \"" << printable(content) << "\"";
    }
}

INSTANTIATE_TEST_SUITE_P(Setups, SetupComparisonTest, ::testing::ValuesIn(kSetups), testsupport::caseName<SetupCase>);

// Runs of one byte far longer than what a step of a fast scan looks at (16
// or 32 bytes) and than what its byte counters hold (255 steps of 16), in
// each place a scan meets them, taken and counted, from a string and a file.
struct LongRunCase {
    const char* name;
    std::string text;
};

void PrintTo(const LongRunCase& c, std::ostream* out) {
    *out << c.name;
}

constexpr std::size_t kLongRun = 20000;

const LongRunCase kLongRuns[] = {
    {"lineFeedsBetweenTokens", "a" + std::string(kLongRun, '\n') + "b"},
    {"lineFeedsAfterAComment", "/**/" + std::string(kLongRun, '\n') + "b"},
    {"lineFeedsInABlockComment", "a /*" + std::string(kLongRun, '\n') + "*/ b"},
    {"lineFeedsInAQuotedString", "a \"" + std::string(kLongRun, '\n') + "\" b"},
    {"blanks", "a" + std::string(kLongRun, ' ') + "b\t\v\f\r" + std::string(kLongRun, '\t') + "c"},
    {"openingBraces", std::string(kLongRun, '{') + "x"},
    {"closingBraces", "x" + std::string(kLongRun, '}')},
    {"identifier", "(" + std::string(kLongRun, 'q') + ")"},
    {"punctuation", "a" + std::string(kLongRun, '+') + "b"},
    {"quotedString", "'" + std::string(kLongRun, 'x') + "'"},
    {"lineComment", "a //" + std::string(kLongRun, '*') + "\nb"},
};

class LongRunComparisonTest : public ::testing::TestWithParam<LongRunCase> {};

TEST_P(LongRunComparisonTest, TakenAndCounted) {
    const std::string& text = GetParam().text;
    const testsupport::TempDir dir;
    const std::string path = dir.write("run.c", text).string();
    EXPECT_TRUE(agreeOn(text, false, {}));
    EXPECT_TRUE(countAgreesOn(text, false, {}));
    EXPECT_TRUE(agreeOn(path, true, {}));
    EXPECT_TRUE(countAgreesOn(path, true, {}));
}

INSTANTIATE_TEST_SUITE_P(Runs, LongRunComparisonTest, ::testing::ValuesIn(kLongRuns),
                         testsupport::caseName<LongRunCase>);

// Settings changed between tokens, at random points of the input.
BetweenTokens randomChanges(RandomSource& random, std::size_t oneIn) {
    return [&random, oneIn](std::size_t) { return random.below(oneIn) == 0 ? Settings{random.setting()} : Settings{}; };
}

TEST(SettingChangeComparisonTest, SettingsChangedBetweenTokens) {
    RandomSource random(4242);
    for (int input = 0; input < 3000; ++input) {
        const std::string text = random.text(random.below(80));
        const std::uint32_t changeSeed = static_cast<std::uint32_t>(random.below(1u << 30));
        RandomSource changes(changeSeed);
        ASSERT_TRUE(agreeOn(text, false, {}, randomChanges(changes, 3)))
            << "input " << input << " (changes seeded " << changeSeed << "): \"" << printable(text) << "\"";
    }
}

// A large file in which each multiple of 4 KiB falls inside one of these
// constructs, at a position that moves on from one boundary to the next, so
// that whatever block size a reader uses, tokens, comments, quoted strings,
// escapes and CR LF pairs are cut by a block end somewhere.
const std::vector<std::string> kStraddlers = {
    "\r\n",
    "\r\r\n",
    "a\r",
    "\r",
    "x\\\r\n",
    "longIdentifier_0123456789_abcdefghijklmnopqrstuvwxyz",
    "/* a block comment { with } braces and * stars */",
    "// line comment\\\r\ncarried on\r\n",
    "\"a quoted \\\"string\\\" with \\\\ escapes\"",
    "'single \\' quoted'",
    "/*/ self closing */",
    "a\\/*b*/",
    "+//c\nd",
    "=\"x\"",
    "x='a'",
    "{{ }} }",
    "\xff\xfe\x80",
    "->::+=",
    "*/",
    "\\\\\"q\"\"",
};

// Filler between the straddlers: plain code-like text.
const std::vector<std::string> kFiller = {"int", " ",  "x", "_1", "(",  ")", ";", "\n", "\r\n", "{",
                                          "}",   "+=", " ", "\t", "->", ".", "a", "/",  "*"};

std::string largeFile(std::size_t size) {
    constexpr std::size_t kStep = 4096;
    std::mt19937 engine(99);
    std::string content;
    for (std::size_t index = 0; (index + 1) * kStep < size; ++index) {
        const std::string& straddler = kStraddlers[index % kStraddlers.size()];
        const std::size_t shift = (index / kStraddlers.size()) % (straddler.size() + 1);
        const std::size_t start = (index + 1) * kStep - shift;
        while (content.size() < start)
            content += kFiller[engine() % kFiller.size()];
        content.resize(start);
        content += straddler;
    }
    return content;
}

// Very long constructs across the 64 KiB and 1 MiB boundaries.
std::string longConstructs() {
    std::string content(65536 - 100, ' ');
    content += std::string(70000, 'i');
    content.resize(2 * 65536 - 7, ' ');
    content += "/*" + std::string(70000, '*') + "\r\n*/";
    content.resize(3 * 65536 - 3, ' ');
    content += "\"" + std::string(1 << 20, 'q') + "\\\"\r\n\"";
    content.resize((2u << 20) - 2, ' ');
    content += "//" + std::string(1 << 20, '/') + "\\\r\n\r\n{";
    return content;
}

class LargeFileComparisonTest : public ::testing::Test {
protected:
    testsupport::TempDir dir_;
    const std::string constructs_ = dir_.write("straddlers.c", largeFile(3 * (1u << 20) + 300000)).string();
    const std::string long_ = dir_.write("long.c", longConstructs() + largeFile(1u << 20)).string();
};

TEST_F(LargeFileComparisonTest, ConstructsAcrossBlockBoundaries) {
    for (const SetupCase& setup : kSetups)
        EXPECT_TRUE(agreeOn(constructs_, true, setup.settings)) << setup.name;
}

TEST_F(LargeFileComparisonTest, LongTokensCommentsAndStrings) {
    for (const SetupCase& setup : kSetups)
        EXPECT_TRUE(agreeOn(long_, true, setup.settings)) << setup.name;
}

TEST_F(LargeFileComparisonTest, CountedAcrossBlockBoundaries) {
    for (const SetupCase& setup : kSetups)
        EXPECT_TRUE(countAgreesOn(constructs_, true, setup.settings)) << setup.name;
    EXPECT_TRUE(countAgreesOn(long_, true, {}, 1));
}

TEST_F(LargeFileComparisonTest, SettingsChangedBetweenTokens) {
    RandomSource changes(5);
    EXPECT_TRUE(agreeOn(constructs_, true, {}, randomChanges(changes, 200)));
}

TEST_F(LargeFileComparisonTest, TheSameTextAsAString) {
    EXPECT_TRUE(agreeOn(testsupport::readFile(constructs_), false, {}));
}

// Real C++ text nobody here wrote: the standard library's headers.
std::vector<std::string> realHeaders() {
    const std::filesystem::path root = HARNESS_ARTIFACT_DRIVE "/usr/include/c++";
    std::vector<std::string> headers;
    std::error_code error;
    for (auto it = std::filesystem::recursive_directory_iterator(root, error);
         !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
        std::error_code notAFile;
        if (it->is_regular_file(notAFile) && it->path().parent_path().filename() == "bits")
            headers.push_back(it->path().string());
    }
    std::sort(headers.begin(), headers.end());
    return headers;
}

TEST(RealTextComparisonTest, StandardLibraryHeaders) {
    const std::vector<std::string> headers = realHeaders();
    ASSERT_GE(headers.size(), 50u) << "too few headers under /usr/include/c++";
    for (const std::string& header : headers) {
        EXPECT_TRUE(agreeOn(header, true, {})) << header;
        EXPECT_TRUE(agreeOn(header, true, {specialMode(1), singleQuotes(false)})) << header;
        EXPECT_TRUE(countAgreesOn(header, true, {})) << header;
    }
}

}  // namespace
