// Test input files a user may get wrong, run through the built plug-in as a
// host runs it: each must give a clear verdict and exactly its result blocks,
// which testhost follows with its status line, what failed and its count
// of the cases.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "interfaces/ResultBlock.h"
#include "tests/support/Artifacts.h"
#include "tests/support/CaseName.h"
#include "tests/support/Process.h"
#include "tests/support/TempDir.h"
#include "tests/support/TesthostOutput.h"

namespace {

constexpr int kAllPassed = 0;
constexpr int kSomeFailed = 1;

// What testhost prints after the plug-in's blocks: its status line, the
// list of what failed and the summary.
std::string passedReport(const std::string& summary) {
    return "[1/1 Passed]\n" + summary + "\n";
}

std::string failedReport(const std::string& cases, const std::string& failedCases, const std::string& summary) {
    return "[1/1 Failed (" + cases + ")]\nThe following libraries did not pass:\n  1 - " +
           std::string(testsupport::artifacts::kTestPlugin) + ": run() returned false\n" + failedCases + summary + "\n";
}

// The built plug-in `test` run by the built testhost from a directory
// below its test input file, as a user runs it.
class TestInputRun {
public:
    // With a test input file holding `content`.
    testsupport::ProcessResult run(const std::string& content) {
        dir_.write("TestInputs.txt", content);
        return runTesthost();
    }

    // With a directory where the test input file should be.
    testsupport::ProcessResult runWithDirectoryInstead() {
        std::filesystem::create_directories(dir_.path() / "TestInputs.txt");
        return runTesthost();
    }

private:
    testsupport::ProcessResult runTesthost() {
        const std::filesystem::path below = dir_.path() / "work";
        std::filesystem::create_directories(below);
        return testsupport::runProgram(testsupport::artifacts::kTesthost,
                                       {"--workdir", below.string(), testsupport::artifacts::kTestPlugin});
    }

    testsupport::TempDir dir_;
};

struct TestInputCase {
    const char* name;
    std::string content;
    int exitCode;
    std::string output;
};

class TestInputFileTest : public ::testing::TestWithParam<TestInputCase> {};

TEST_P(TestInputFileTest, GivesThisVerdictAndTheseBlocks) {
    TestInputRun run;
    const testsupport::ProcessResult result = run.run(GetParam().content);
    EXPECT_EQ(result.exitCode, GetParam().exitCode);
    EXPECT_EQ(testsupport::withPlainStatusLines(result.out), testsupport::textModeOutput(GetParam().output));
    EXPECT_EQ(result.err, "");
}

INSTANTIATE_TEST_SUITE_P(
    HardInputs, TestInputFileTest,
    ::testing::Values(
        // No case at all fails without a word.
        TestInputCase{"OnlyTheTerminator", "@\n", kSomeFailed, failedReport("1 of 1 case", "", "0 passed, 1 failed")},
        TestInputCase{"OnlyTheTerminatorWithoutLineEnd", "@", kSomeFailed,
                      failedReport("1 of 1 case", "", "0 passed, 1 failed")},
        // " @" is data: here an input that has no anticipated output.
        TestInputCase{"TerminatorAfterSpaces", "a b\nab\n @\n", kSomeFailed,
                      resultblock::text(true, "a b", "ab", "ab") + resultblock::text(false, " @", "@", "") +
                          failedReport("1 of 2 cases", "      failed case:  @\n", "1 passed, 1 failed")},
        // Without line feeds the whole file is one line: one input, nothing
        // anticipated for it. The carriage returns separate its tokens.
        TestInputCase{"CarriageReturnsOnly", "a b\rab\r@\r", kSomeFailed,
                      resultblock::text(false, "a b\rab\r@\r", "abab@", "") +
                          failedReport("1 of 1 case", "      failed case: a b\\rab\\r@\\r\n", "0 passed, 1 failed")},
        // 0xFF and NUL are bytes like others, in the input and in the file.
        TestInputCase{"BytesFFAndNul", std::string("x\xff\0y\nx\xff\0y\n@\n", 12), kAllPassed,
                      resultblock::text(true, std::string("x\xff\0y", 4), std::string("x\xff\0y", 4),
                                        std::string("x\xff\0y", 4)) +
                          passedReport("1 passed, 0 failed")}),
    testsupport::caseName<TestInputCase>);

TEST(TestInputFileTest, DirectoryInsteadOfTheFileIsNoCases) {
    TestInputRun run;
    const testsupport::ProcessResult result = run.runWithDirectoryInstead();
    EXPECT_EQ(result.exitCode, kSomeFailed);
    EXPECT_EQ(testsupport::withPlainStatusLines(result.out),
              testsupport::textModeOutput(failedReport("1 of 1 case", "", "0 passed, 1 failed")));
    // The plug-in says why on standard error, with the path it tried.
    EXPECT_EQ(result.err.rfind("test: cannot open the test input file ..\\TestInputs.txt (", 0), 0u) << result.err;
    EXPECT_NE(result.err.find("TestInputs.txt): Is a directory"), std::string::npos) << result.err;
}

}  // namespace
