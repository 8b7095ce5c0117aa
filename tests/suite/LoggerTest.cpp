// The result blocks that the logger of the built plug-in prints.

#include <gtest/gtest.h>

#include <iomanip>
#include <ios>
#include <iostream>
#include <string>

#include "tests/support/LoadedSuite.h"

namespace {

using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStdout;

// The four values handed to log() and the exact bytes expected for them.
struct BlockCase {
    const char* name;
    bool passed;
    std::string input;
    std::string generated;
    std::string anticipated;
    std::string printed;
};

TEST(LoggerTest, PrintsOneBlockByteForByte) {
    // Each label is padded so that its value starts after 20 characters: "Test Input:" has 11 and
    // gets 9 spaces. The two leading spaces of "  lead" come on top of these.
    const BlockCase cases[] = {
        {"passed", true, "a b", "ab", "ab",
         "Passed/Failed:      1\nTest Input:         a b\nGenerated Output:   ab\nAnticipated Output: ab\n\n\n"},
        {"failed", false, "x", "x", "y",
         "Passed/Failed:      0\nTest Input:         x\nGenerated Output:   x\nAnticipated Output: y\n\n\n"},
        {"empty strings", true, "", "", "",
         "Passed/Failed:      1\nTest Input:         \nGenerated Output:   \nAnticipated Output: \n\n\n"},
        {"spaces kept", false, "  lead", "trail  ", " both ",
         "Passed/Failed:      0\nTest Input:           lead\nGenerated Output:   trail  \n"
         "Anticipated Output:  both \n\n\n"},
    };
    // The suite is declared before the logger and so destroyed after it, as the logger's code
    // comes from the loaded plug-in.
    testsupport::LoadedSuite suite;
    const auto logger = suite.createLog();
    ASSERT_NE(logger, nullptr);
    for (const auto& c : cases) {
        CaptureStdout();
        logger->log(c.passed, c.input, c.generated, c.anticipated);
        EXPECT_EQ(GetCapturedStdout(), c.printed) << c.name;
    }
}

TEST(LoggerTest, TwoEmptyLinesSeparateAndEndTheBlocks) {
    testsupport::LoadedSuite suite;
    const auto logger = suite.createLog();
    ASSERT_NE(logger, nullptr);
    CaptureStdout();
    logger->log(false, "1", "2", "3");
    // The digit is the verdict passed in, not a comparison: "5" and "6" differ, yet the block says
    // 1.
    logger->log(true, "4", "5", "6");
    EXPECT_EQ(GetCapturedStdout(),
              "Passed/Failed:      0\nTest Input:         1\nGenerated Output:   2\nAnticipated Output: 3\n\n\n"
              "Passed/Failed:      1\nTest Input:         4\nGenerated Output:   5\nAnticipated Output: 6\n\n\n");
}

// The logger shares std::cout with the rest of the process, which may have
// set it as it likes: the block is the same, and the settings stay.
TEST(LoggerTest, PrintsTheDigitWhateverTheStreamsSettingsAndKeepsThem) {
    testsupport::LoadedSuite suite;
    const auto logger = suite.createLog();
    ASSERT_NE(logger, nullptr);
    const std::ios::fmtflags before = std::cout.flags();
    const char fill = std::cout.fill();
    // Taken over by the logger, these would turn the 1 into "true", or "+1" for a number, and pad
    // the first item to 30 characters with asterisks.
    std::cout << std::boolalpha << std::showpos << std::setfill('*') << std::setw(30);
    const std::ios::fmtflags set = std::cout.flags();
    CaptureStdout();
    logger->log(true, "a", "b", "c");
    const std::string printed = GetCapturedStdout();
    EXPECT_EQ(std::cout.flags(), set);
    // A formatted insertion normally resets the width to 0, so finding 30 here means that the
    // logger left it or put it back. Width and fill are not part of flags() and need their own
    // checks.
    EXPECT_EQ(std::cout.width(), 30);
    EXPECT_EQ(std::cout.fill(), '*');
    // Restored ahead of the last check, so that later output of the process is not formatted with
    // this test's settings.
    std::cout.flags(before);
    std::cout.width(0);
    std::cout.fill(fill);
    EXPECT_EQ(printed,
              "Passed/Failed:      1\nTest Input:         a\nGenerated Output:   b\nAnticipated Output: c\n\n\n");
}

}  // namespace
