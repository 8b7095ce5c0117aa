/*
 * Checks that parseResultBlocks accepts an output made up wholly of result blocks and refuses
 * everything else. The block helper builds well-formed text, which the first two tests read back
 * and the parameterized test spoils in one way per case.
 */
#include "tools/host/TestReport.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/CaseName.h"

namespace {

using host::parseResultBlocks;

// The generated and anticipated values are fixed at "g" and "a", so that a parser that swapped the
// two would be noticed.
std::string block(const std::string& verdict, const std::string& input, const std::string& lineEnd = "\n") {
    return "Passed/Failed:      " + verdict + lineEnd + "Test Input:         " + input + lineEnd +
           "Generated Output:   g" + lineEnd + "Anticipated Output: a" + lineEnd + lineEnd + lineEnd;
}

TEST(ResultBlocksTest, ReadsEveryBlockWithItsValues) {
    // The blanks around "spaced" belong to the value and must survive, though blanks also pad the
    // label; the second block has an empty value after its label.
    const auto blocks = parseResultBlocks(block("1", " spaced ") + block("0", ""), "\n");
    ASSERT_TRUE(blocks);
    ASSERT_EQ(blocks->size(), 2u);
    EXPECT_TRUE((*blocks)[0].passed);
    EXPECT_EQ((*blocks)[0].input, " spaced ");
    EXPECT_EQ((*blocks)[0].generatedOutput, "g");
    EXPECT_EQ((*blocks)[0].anticipatedOutput, "a");
    EXPECT_FALSE((*blocks)[1].passed);
    EXPECT_EQ((*blocks)[1].input, "");
}

TEST(ResultBlocksTest, ReadsTheLineEndItIsGiven) {
    const auto blocks = parseResultBlocks(block("1", "x", "\r\n"), "\r\n");
    // Stops the test here if there is no result, as the next line dereferences it.
    ASSERT_TRUE(blocks);
    EXPECT_EQ((*blocks)[0].input, "x");
}

struct NotBlocksCase {
    std::string name;
    std::string output;
};

class NotBlocksTest : public ::testing::TestWithParam<NotBlocksCase> {};

TEST_P(NotBlocksTest, IsNoListOfBlocks) {
    // No result at all is expected, which differs from an empty list: even the empty output must
    // give none.
    EXPECT_FALSE(parseResultBlocks(GetParam().output, "\n"));
}

const std::string kBlock = block("1", "x");

// Cutting the last character of kBlock leaves one empty line at its end instead of two. The label
// case swaps the first line for one with a single blank after the colon and keeps the rest.
INSTANTIATE_TEST_SUITE_P(Outputs, NotBlocksTest,
                         ::testing::Values(NotBlocksCase{"nothing", ""}, NotBlocksCase{"otherText", "hello\n"},
                                           NotBlocksCase{"textAfterABlock", kBlock + "hello\n"},
                                           NotBlocksCase{"textBeforeABlock", "hello\n" + kBlock},
                                           NotBlocksCase{"oneEmptyLineMissing", kBlock.substr(0, kBlock.size() - 1)},
                                           NotBlocksCase{"anEmptyLineTooMany", kBlock + "\n"},
                                           NotBlocksCase{"verdictTwo", block("2", "x")},
                                           NotBlocksCase{"verdictWord", block("true", "x")},
                                           NotBlocksCase{"labelWithoutItsSpaces",
                                                         "Passed/Failed: 1\n" + kBlock.substr(kBlock.find('\n') + 1)},
                                           NotBlocksCase{"otherLineEnd", block("1", "x", "\r\n")}),
                         testsupport::caseName<NotBlocksCase>);

}  // namespace
