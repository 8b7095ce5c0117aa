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

void expectBlock(const Block& read, const Block& written) {
    EXPECT_EQ(read.passed, written.passed);
    EXPECT_EQ(read.input, written.input);
    EXPECT_EQ(read.generatedOutput, written.generatedOutput);
    EXPECT_EQ(read.anticipatedOutput, written.anticipatedOutput);
}

std::string textOf(const Block& block, const char* lineEnd = "\n") {
    return resultblock::text(block.passed, block.input, block.generatedOutput, block.anticipatedOutput, lineEnd);
}

// The bytes written out, so that the codec cannot drift from them.
TEST(ResultBlocksTest, AreTheseBytesWrittenAndRead) {
    const Block block{false, " spaced ", "", "a(b)"};
    const std::string bytes =
        "Passed/Failed:      0\nTest Input:          spaced \nGenerated Output:   \nAnticipated Output: a(b)\n\n\n";
    EXPECT_EQ(textOf(block), bytes);
    const auto read = resultblock::parse(bytes, "\n");
    ASSERT_EQ(read.size(), 1u);
    expectBlock(read.front(), block);
}

TEST(ResultBlocksTest, EveryBlockIsReadBackWithItsValues) {
    const std::vector<Block> blocks{
        {true, "a b", "ab", "ab"}, {false, "", "", ""}, {true, "x\xff\t", "  lead", "trail  "}};
    for (const char* const lineEnd : {"\n", "\r\n"}) {
        std::string output;
        for (const Block& block : blocks)
            output += textOf(block, lineEnd);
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
    void (*set)(std::ostream&);
};

void PrintTo(const StreamCase& c, std::ostream* out) {
    *out << c.name;
}

class ResultBlockWriteTest : public ::testing::TestWithParam<StreamCase> {};

TEST_P(ResultBlockWriteTest, WritesTheSameBytesAndLeavesTheStreamsSettings) {
    std::ostringstream out;
    GetParam().set(out);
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

TEST_P(NotBlocksTest, IsNoListOfBlocks) {
    EXPECT_TRUE(resultblock::parse(GetParam().output, "\n").empty());
}

const std::string kBlock = resultblock::text(true, "x", "g", "a");
// The block after its first line.
const std::string kAfterTheVerdict = kBlock.substr(kBlock.find('\n'));

INSTANTIATE_TEST_SUITE_P(
    Outputs, NotBlocksTest,
    ::testing::Values(NotBlocksCase{"nothing", ""}, NotBlocksCase{"otherText", "hello\n"},
                      NotBlocksCase{"textAfterABlock", kBlock + "hello\n"},
                      NotBlocksCase{"textBeforeABlock", "hello\n" + kBlock},
                      NotBlocksCase{"oneEmptyLineMissing", kBlock.substr(0, kBlock.size() - 1)},
                      NotBlocksCase{"anEmptyLineTooMany", kBlock + "\n"},
                      NotBlocksCase{"verdictTwo", resultblock::kPassedLabel + "2"s + kAfterTheVerdict},
                      NotBlocksCase{"verdictWord", resultblock::kPassedLabel + "true"s + kAfterTheVerdict},
                      NotBlocksCase{"labelWithoutItsSpaces", "Passed/Failed: 1" + kAfterTheVerdict},
                      NotBlocksCase{"linesOutOfOrder", "Test Input:         x\nPassed/Failed:      1\n" +
                                                           kAfterTheVerdict.substr(kAfterTheVerdict.find('\n', 1) + 1)},
                      NotBlocksCase{"otherLineEnd", resultblock::text(true, "x", "g", "a", "\r\n")}),
    testsupport::caseName<NotBlocksCase>);

}  // namespace
