// The result block as plug-ins write it and testhost reads it back.

#include "interfaces/ResultBlock.h"

#include <gtest/gtest.h>

#include <iomanip>
#include <ios>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/CaseName.h"

namespace {

using resultblock::Block;
using namespace std::string_literals;

// The checks are not fatal, so one run shows each field that differs. GoogleTest reports these
// lines and not the caller's, so in a loop over blocks the values must tell which block it was.
void expectBlock(const Block& read, const Block& written) {
    EXPECT_EQ(read.passed, written.passed);
    EXPECT_EQ(read.input, written.input);
    EXPECT_EQ(read.generatedOutput, written.generatedOutput);
    EXPECT_EQ(read.anticipatedOutput, written.anticipatedOutput);
}

// The block in its plain form, with nothing escaped. Values with line ends inside do not belong
// here: they would break the block's lines.
std::string textOf(const Block& block, const char* lineEnd = "\n") {
    return resultblock::text(block.passed, block.input, block.generatedOutput, block.anticipatedOutput, lineEnd);
}

// The bytes written out, so that the codec cannot drift from them.
TEST(ResultBlocksTest, AreTheseBytesWrittenAndRead) {
    const Block block{false, " spaced ", "", "a(b)"};
    // Each label is padded to 20 characters and the value starts right after: "Test Input:" has
    // 11, so 9 spaces follow, and the tenth here is the value's own. An empty value leaves the
    // label's spaces at the end of its line. The three line feeds at the end are the end of the
    // fourth line and two empty lines.
    const std::string bytes =
        "Passed/Failed:      0\nTest Input:          spaced \nGenerated Output:   \nAnticipated Output: a(b)\n\n\n";
    EXPECT_EQ(textOf(block), bytes);
    const auto read = resultblock::parse(bytes, "\n");
    // Fatal, because front() on an empty vector is undefined.
    ASSERT_EQ(read.size(), 1u);
    expectBlock(read.front(), block);
}

TEST(ResultBlocksTest, EveryBlockIsReadBackWithItsValues) {
    // Values that a reader which trims or expects plain ASCII would change: spaces at the start
    // and the end, a tab, the byte 0xFF, and nothing at all.
    const std::vector<Block> blocks{
        {true, "a b", "ab", "ab"}, {false, "", "", ""}, {true, "x\xff\t", "  lead", "trail  "}};
    for (const char* const lineEnd : {"\n", "\r\n"}) {
        // The blocks are joined with nothing between them, so the reader must find where one ends
        // and the next begins by the two empty lines alone.
        std::string output;
        for (const Block& block : blocks)
            output += textOf(block, lineEnd);
        // The reader does not detect the line end: it must be given the one the text was written
        // with. The case "otherLineEnd" further down shows what a mismatch gives.
        const auto read = resultblock::parse(output, lineEnd);
        ASSERT_EQ(read.size(), blocks.size()) << output;
        for (std::size_t i = 0; i < blocks.size(); ++i)
            expectBlock(read[i], blocks[i]);
    }
}

// A plug-in may have set std::cout as it likes: the block comes out the
// same, and the stream's settings stay the plug-in's.
struct StreamCase {
    std::string name;
    // A plain function pointer is enough because the lambdas below capture nothing, and such
    // lambdas convert to one.
    void (*set)(std::ostream&);
};

void PrintTo(const StreamCase& c, std::ostream* out) {
    *out << c.name;
}

class ResultBlockWriteTest : public ::testing::TestWithParam<StreamCase> {};

// Writes two blocks in a row, since a setting put back wrongly after the first would show in the
// second.
TEST_P(ResultBlockWriteTest, WritesTheSameBytesAndLeavesTheStreamsSettings) {
    std::ostringstream out;
    GetParam().set(out);
    // Taken after the case has changed the stream and before the first write, so they hold the
    // plug-in's settings and not the defaults. The width matters most: ordinary formatted output
    // sets it back to 0, so a width of 30 lasts only if write() sees to it.
    const auto flags = out.flags();
    const auto width = out.width();
    const char fill = out.fill();
    resultblock::write(out, true, "in", "gen", "ant");
    resultblock::write(out, false, "", "", "");
    EXPECT_EQ(out.str(), resultblock::text(true, "in", "gen", "ant") + resultblock::text(false, "", "", ""));
    EXPECT_EQ(out.flags(), flags);
    EXPECT_EQ(out.width(), width);
    EXPECT_EQ(out.fill(), fill);
}

// Each setting would show in a block written with plain << operators: boolalpha turns a bool into
// a word, the width of 30 pads the next item with asterisks, and showpos puts a plus sign before a
// decimal number.
INSTANTIATE_TEST_SUITE_P(
    Settings, ResultBlockWriteTest,
    ::testing::Values(StreamCase{"asTheyCome", [](std::ostream&) {}},
                      StreamCase{"boolalpha", [](std::ostream& out) { out << std::boolalpha; }},
                      StreamCase{"widthAndFill", [](std::ostream& out) { out << std::setw(30) << std::setfill('*'); }},
                      StreamCase{"numbersDressedUp",
                                 [](std::ostream& out) { out << std::showpos << std::showbase << std::hex; }}),
    testsupport::caseName<StreamCase>);

struct NotBlocksCase {
    std::string name;
    std::string output;
};

void PrintTo(const NotBlocksCase& c, std::ostream* out) {
    *out << c.name;
}

class NotBlocksTest : public ::testing::TestWithParam<NotBlocksCase> {};

// parse() answers with an empty list and not with an error, so "no output" and "output that is no
// block" look the same to its caller. Where the reason counts, read() gives it, as the broken
// blocks below show.
TEST_P(NotBlocksTest, IsNoListOfBlocks) {
    EXPECT_TRUE(resultblock::parse(GetParam().output, "\n").empty());
}

// Must stay above the constants cut from it: within one source file such objects are initialised
// from top to bottom, and one defined earlier would cut an empty string.
const std::string kBlock = resultblock::text(true, "x", "g", "a");
// The block after its first line.
const std::string kAfterTheVerdict = kBlock.substr(kBlock.find('\n'));

// kAfterTheVerdict begins with the line feed that ends the verdict line, so a new verdict can be
// put straight in front of it. "linesOutOfOrder" must skip that line feed: the search from
// position 1 finds the end of the input line, and what follows is the block from its generated
// output on. "oneEmptyLineMissing" drops just the last line feed, so one empty line remains where
// two are needed.
INSTANTIATE_TEST_SUITE_P(
    Outputs, NotBlocksTest,
    ::testing::Values(NotBlocksCase{"nothing", ""}, NotBlocksCase{"otherText", "hello\n"},
                      NotBlocksCase{"oneEmptyLineMissing", kBlock.substr(0, kBlock.size() - 1)},
                      NotBlocksCase{"verdictTwo", resultblock::kPassedLabel + "2"s + kAfterTheVerdict},
                      NotBlocksCase{"verdictWord", resultblock::kPassedLabel + "true"s + kAfterTheVerdict},
                      NotBlocksCase{"labelWithoutItsSpaces", "Passed/Failed: 1" + kAfterTheVerdict},
                      NotBlocksCase{"linesOutOfOrder", "Test Input:         x\nPassed/Failed:      1\n" +
                                                           kAfterTheVerdict.substr(kAfterTheVerdict.find('\n', 1) + 1)},
                      NotBlocksCase{"otherLineEnd", resultblock::text(true, "x", "g", "a", "\r\n")}),
    testsupport::caseName<NotBlocksCase>);

// Blocks stand among other lines of a plug-in's output: each is found, and
// every other line is the library's output, as it came.
struct AmongCase {
    std::string name;
    std::string output;
    // How many blocks must be found. Each of them is kBlock, so the count is all a case has to
    // give.
    std::size_t blocks;
    std::string otherOutput;
};

void PrintTo(const AmongCase& c, std::ostream* out) {
    *out << c.name;
}

class BlocksAmongOtherLinesTest : public ::testing::TestWithParam<AmongCase> {};

// Checks both halves of the reading: the blocks taken out, and the bytes left when they are gone.
TEST_P(BlocksAmongOtherLinesTest, AreFoundAndTheRestIsOutput) {
    const resultblock::Reading reading = resultblock::read(GetParam().output, "\n");
    EXPECT_EQ(reading.blocks.size(), GetParam().blocks);
    EXPECT_EQ(reading.otherOutput, GetParam().otherOutput);
    EXPECT_TRUE(reading.broken.empty());
    for (const resultblock::Found& found : reading.blocks) {
        // `begin` and `end` are byte offsets, the end one past the last byte, and the two empty
        // lines count as part of the block. kBlock has four lines of 22 bytes and two empty ones,
        // 90 in all, so after "starting\n" it runs from 9 to 99.
        EXPECT_EQ(GetParam().output.substr(found.begin, found.end - found.begin), kBlock);
        expectBlock(found.block, {true, "x", "g", "a"});
    }
}

// A block takes exactly two empty lines; a third is already the plug-in's output. "50%" has no
// line end, and none may be added to it.
INSTANTIATE_TEST_SUITE_P(Outputs, BlocksAmongOtherLinesTest,
                         ::testing::Values(AmongCase{"textBeforeABlock", "starting\n" + kBlock, 1, "starting\n"},
                                           AmongCase{"textAfterABlock", kBlock + "hello\n", 1, "hello\n"},
                                           AmongCase{"aWordBetweenBlocks", kBlock + "true\n" + kBlock, 2, "true\n"},
                                           AmongCase{"anEmptyLineTooMany", kBlock + "\n", 1, "\n"},
                                           AmongCase{"anUnfinishedLastLine", kBlock + "50%", 1, "50%"},
                                           AmongCase{"twoBlocksOneAfterTheOther", kBlock + kBlock, 2, ""}),
                         testsupport::caseName<AmongCase>);

TEST(ResultBlocksTest, FoundBlocksGiveTheirFirstLine) {
    const resultblock::Reading reading = resultblock::read("one\ntwo\n" + kBlock + "three\n" + kBlock, "\n");
    ASSERT_EQ(reading.blocks.size(), 2u);
    EXPECT_EQ(reading.blocks[0].line, 3u);
    EXPECT_EQ(reading.blocks[1].line, 10u);
}

// A line that starts a block whose block does not parse is named with its
// line and the reason, and stays output.
struct BrokenCase {
    std::string name;
    std::string output;
    // The line where the block starts, not the one where reading it failed.
    std::size_t line;
    std::string reason;
};

void PrintTo(const BrokenCase& c, std::ostream* out) {
    *out << c.name;
}

class BrokenBlockTest : public ::testing::TestWithParam<BrokenCase> {};

// The whole output must come back as other output, the lines that did read well as part of a block
// included. A broken block loses no text.
TEST_P(BrokenBlockTest, IsNamedWithItsLineAndStaysOutput) {
    const resultblock::Reading reading = resultblock::read(GetParam().output, "\n");
    EXPECT_TRUE(reading.blocks.empty());
    ASSERT_EQ(reading.broken.size(), 1u);
    EXPECT_EQ(reading.broken[0].line, GetParam().line);
    EXPECT_EQ(reading.broken[0].reason, GetParam().reason);
    EXPECT_EQ(reading.otherOutput, GetParam().output);
}

// A valid first line with its line end. What is added after it must therefore begin with a line of
// its own, which is why "aLineInside" cuts the leading line feed from kAfterTheVerdict.
const std::string kVerdictLine = resultblock::kPassedLabel + "1\n"s;

INSTANTIATE_TEST_SUITE_P(
    Outputs, BrokenBlockTest,
    ::testing::Values(BrokenCase{"verdictTwo", "before\n" + (resultblock::kPassedLabel + "2"s) + kAfterTheVerdict, 2,
                                 "its verdict is '2', not 1 or 0"},
                      BrokenCase{"aLineInside", kVerdictLine + "starting\n" + kAfterTheVerdict.substr(1), 1,
                                 "line 2 is not its \"Test Input:\" line"},
                      BrokenCase{"endsInside", kVerdictLine + resultblock::kInputLabel + "x\n", 1,
                                 "the output ends before its \"Generated Output:\" line"},
                      BrokenCase{"noEmptyLines", kBlock.substr(0, kBlock.size() - 2) + "next\n", 1,
                                 "it is not ended by two empty lines"},
                      BrokenCase{"anEscapeNotWritten",
                                 resultblock::kPassedLabel + "0 escaped\n"s + resultblock::kInputLabel + "a\\tb\n" +
                                     resultblock::kGeneratedLabel + "\n" + resultblock::kAnticipatedLabel + "\n\n\n",
                                 1, "its \"Test Input:\" value holds an escape other than \\\\, \\n and \\r"}),
    testsupport::caseName<BrokenCase>);

// write() cannot break a block: line ends inside its values go out
// escaped and come back as they were.
TEST(ResultBlocksTest, LineEndsInsideValuesAreEscapedAndReadBack) {
    // The generated output holds both a real line feed and a backslash followed by an n. Doubling
    // the backslash keeps them apart: the first goes out as \n, the second as \\n. The word
    // "escaped" after the verdict tells the reader to undo this.
    const Block block{false, "two\nlines", "a\r\nb\\n", "back\\slash\r"};
    std::ostringstream out;
    resultblock::write(out, block.passed, block.input, block.generatedOutput, block.anticipatedOutput);
    EXPECT_EQ(out.str(),
              "Passed/Failed:      0 escaped\nTest Input:         two\\nlines\n"
              "Generated Output:   a\\r\\nb\\\\n\nAnticipated Output: back\\\\slash\\r\n\n\n");
    EXPECT_EQ(out.str(),
              resultblock::safeText(block.passed, block.input, block.generatedOutput, block.anticipatedOutput));
    // Other lines stand on both sides to show that the escaped block still ends where it should
    // and takes nothing of its surroundings.
    const resultblock::Reading reading = resultblock::read("before\n" + out.str() + "after\n", "\n");
    ASSERT_EQ(reading.blocks.size(), 1u);
    expectBlock(reading.blocks[0].block, block);
    EXPECT_EQ(reading.otherOutput, "before\nafter\n");
}

// Without a line end in its values a block is written as it is, the
// `test` plug-in's form, backslashes and all.
TEST(ResultBlocksTest, ValuesWithoutLineEndsAreWrittenAsTheyAre) {
    // The literals are escaped for C++ only: the values hold backslashes and letters, no line end.
    // So the verdict line carries no "escaped", and the reader must leave "\r" as two characters.
    // A writer that escaped these, or a reader that undid escapes without the mark, would fail
    // here.
    const Block block{true, "a\\nb", "\\", "\\r"};
    std::ostringstream written;
    std::ostringstream verbatim;
    resultblock::write(written, block.passed, block.input, block.generatedOutput, block.anticipatedOutput);
    resultblock::writeVerbatim(verbatim, block.passed, block.input, block.generatedOutput, block.anticipatedOutput);
    const std::string bytes = textOf(block);
    EXPECT_EQ(written.str(), bytes);
    EXPECT_EQ(verbatim.str(), bytes);
    const auto read = resultblock::parse(bytes, "\n");
    ASSERT_EQ(read.size(), 1u);
    expectBlock(read[0], block);
}

}  // namespace
