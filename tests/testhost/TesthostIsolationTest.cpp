// testhost runs every library in a child process of its own: whatever one
// plug-in does to its process is reported, and the next library still runs.

#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "tests/support/Artifacts.h"
#include "tests/support/CaseName.h"
#include "tests/support/Process.h"
#include "tests/support/TesthostOutput.h"
#include "tests/testhost/Fixtures.h"

namespace {

using testsupport::textModeOutput;
using testsupport::withPlainStatusLines;
using testsupport::artifacts::kTesthost;
using namespace std::string_literals;

// One row gives the library under test, which is run first with the passing fixture behind it, and
// what testhost must then print and return.
struct IsolationCase {
    std::string name;
    std::string library;
    // Also picks the expected closing line: 0 means both libraries passed, anything else that
    // exactly one of the two failed.
    int exitCode;
    // What the fixture printed before its end.
    std::string output;
    // testhost's line about the fixture on standard error, if any.
    std::string problem;
    // Its outcome on its status line, and the reason the list of failures gives.
    std::string status;
    // Empty means that no list of failures is expected at all.
    std::string reason;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// IsolationCase; without it a failing row would be shown as raw bytes.
void PrintTo(const IsolationCase& c, std::ostream* out) {
    *out << c.name;
}

class TesthostIsolationTest : public ::testing::TestWithParam<IsolationCase> {};

TEST_P(TesthostIsolationTest, ReportsTheLibraryAndRunsTheNextOne) {
    const IsolationCase& c = GetParam();
    // The one-second limit holds for the passing fixture too, but is there for the hanging row,
    // which would otherwise not come back.
    const auto result = testsupport::runProgram(kTesthost, {"--timeout", "1", c.library, fixtures::kPassing});
    EXPECT_EQ(result.exitCode, c.exitCode) << result.err;
    const std::string summary = c.exitCode == 0 ? "2 passed, 0 failed\n" : "1 passed, 1 failed\n";
    // The entry is number 1 because the library under test comes first on the command line. The
    // failing row, for example, gives the heading, then "  1 - ", the library, ": run() returned
    // false" and a line end.
    const std::string failures =
        c.reason.empty() ? "" : "The following libraries did not pass:\n  1 - " + c.library + ": " + c.reason + "\n";
    // The whole output is compared, so order counts: the fixture's own text, its status line, the
    // second library's text and status line, the failures if any, then the counts.
    EXPECT_EQ(withPlainStatusLines(result.out),
              textModeOutput(c.output + "[1/2 " + c.status + "]\nthe passing fixture ran\n[2/2 Passed]\n" + failures +
                             summary))
        << result.err;
    // An empty problem demands a silent standard error, even for the failing row: a run that
    // merely returns false is reported on standard output only. Otherwise a substring is enough,
    // so further text on standard error does not fail the row.
    if (c.problem.empty())
        EXPECT_EQ(result.err, "");
    else
        EXPECT_NE(result.err.find(textModeOutput("testhost: " + c.library + " " + c.problem + "\n")), std::string::npos)
            << result.err;
}

INSTANTIATE_TEST_SUITE_P(
    Fixtures, TesthostIsolationTest,
    ::testing::Values(IsolationCase{"passing", fixtures::kPassing, 0, "the passing fixture ran\n", "", "Passed", ""},
                      IsolationCase{"failing", fixtures::kFailing, 1, "the failing fixture ran\n", "",
                                    "Failed (1 of 1 case)", "run() returned false"},
                      IsolationCase{"crashing", fixtures::kCrashing, 1, "the crashing fixture ran\n",
                                    fixtures::kAccessViolation, "Crashed", fixtures::kAccessViolation},
                      IsolationCase{"throwing", fixtures::kThrowing, 1, "", "threw: the throwing fixture threw",
                                    "Threw", "threw: the throwing fixture threw"},
                      IsolationCase{"exiting", fixtures::kExiting, 1, "the exiting fixture ran\n",
                                    "exited with 3 before finishing", "Exited early", "exited with 3 before finishing"},
                      IsolationCase{"hanging", fixtures::kHanging, 1, "the hanging fixture ran\n",
                                    "timed out after 1 s", "Timed out", "timed out after 1 s"}),
    testsupport::caseName<IsolationCase>);

TEST(TesthostSummaryTest, ClosesWithTheCountOfRunsThatPassedAndFailed) {
    // The passing fixture is given twice and must count twice, which makes 2 passed and 2 failed
    // out of four.
    const auto result = testsupport::runProgram(
        kTesthost, {fixtures::kFailing, fixtures::kPassing, fixtures::kThrowing, fixtures::kPassing});
    EXPECT_EQ(result.exitCode, 1) << result.err;
    const std::string last = textModeOutput("2 passed, 2 failed\n");
    // Without this check a shorter output would make the unsigned subtraction below wrap, and
    // substr would throw instead of the test failing with the output shown.
    ASSERT_GE(result.out.size(), last.size()) << result.out;
    EXPECT_EQ(result.out.substr(result.out.size() - last.size()), last) << result.out;
}

TEST(TesthostSummaryTest, ALibraryThatCannotBeLoadedExitsTwoAfterTheOthersRan) {
    const std::string missing = "no-such-fixture.so";
    const auto result = testsupport::runProgram(kTesthost, {missing, fixtures::kPassing});
    // Status 2 sets a library that could not be loaded apart from one that ran and failed, which
    // gives 1.
    EXPECT_EQ(result.exitCode, 2);
    const std::string out = withPlainStatusLines(result.out);
    // The expected start stops after "cannot load" and the name, because the rest of that line is
    // a reason whose wording is not fixed here.
    const std::string loaded = textModeOutput(
        "[1/2 Cannot be loaded]\nthe passing fixture ran\n[2/2 Passed]\n"
        "The following libraries did not pass:\n  1 - " +
        missing + ": cannot load " + missing + ": ");
    // The leading line end makes the counts stand on a line of their own, so "11 passed, 1 failed"
    // would not match.
    const std::string summary = textModeOutput("\n1 passed, 1 failed\n");
    EXPECT_EQ(out.substr(0, loaded.size()), loaded) << out;
    // The sum of both lengths keeps the start and the end from overlapping and the subtraction
    // below from wrapping.
    ASSERT_GE(out.size(), loaded.size() + summary.size()) << out;
    EXPECT_EQ(out.substr(out.size() - summary.size()), summary) << out;
    EXPECT_NE(result.err.find("testhost: cannot load " + missing + ": "), std::string::npos) << result.err;
}

TEST(TesthostTimeoutTest, TheLargestTimeoutLetsAPassingLibraryPass) {
    // In milliseconds this is 10^12, far beyond 32 bits; a deadline that overflowed could lie in
    // the past and end the child at once.
    const auto result = testsupport::runProgram(kTesthost, {"--timeout", "1000000000", fixtures::kPassing});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(withPlainStatusLines(result.out),
              textModeOutput("the passing fixture ran\n[1/1 Passed]\n1 passed, 0 failed\n"));
}

// The seconds on the status line of the one library run.
double secondsOnTheStatusLine(const std::string& out) {
    // The optional carriage return admits Windows line ends.
    static const std::regex seconds(R"(([0-9]+\.[0-9]{2}) sec\r?\n)");
    std::smatch match;
    // Without a match the result is 0, which fails the caller's lower bound rather than throwing
    // from stod.
    return std::regex_search(out, match, seconds) ? std::stod(match[1].str()) : 0;
}

TEST(TesthostTimeoutTest, AFractionalTimeoutIsKeptToTheMillisecond) {
    const auto result = testsupport::runProgram(kTesthost, {"--timeout", "1.5", fixtures::kHanging});
    EXPECT_EQ(result.exitCode, 1) << result.err;
    EXPECT_NE(result.err.find("timed out after 1.5 s"), std::string::npos) << result.err;
    // Ended no sooner than asked: not after a second, as a whole number of
    // seconds would have it.
    EXPECT_GE(secondsOnTheStatusLine(result.out), 1.5) << result.out;
}

TEST(TesthostRepeatTest, EveryFailedRunIsNamed) {
    // The fixture fails its odd runs.
    const auto result = testsupport::runProgram(kTesthost, {"--repeat", "3", fixtures::kAlternating});
    EXPECT_EQ(result.exitCode, 1) << result.err;
    // Three runs of one library still make one status line and one failed case; the runs that
    // failed, 1 and 3, appear only in the reason.
    EXPECT_EQ(withPlainStatusLines(result.out),
              textModeOutput("[1/1 Failed (1 of 1 case)]\nThe following libraries did not pass:\n  1 - " +
                             std::string(fixtures::kAlternating) +
                             ": run() returned false in runs 1, 3 of 3\n0 passed, 1 failed\n"));
}

// All three "run" lines must appear although the first run already failed, so a failure does not
// cut the repeats short.
TEST(TesthostRepeatTest, RunsEveryRepeatAndFailsWhenAnyRunFailed) {
    // The fixture fails its first run only: the last run alone would pass.
    const auto result = testsupport::runProgram(kTesthost, {"--repeat", "3", fixtures::kFlaky});
    EXPECT_EQ(result.exitCode, 1) << result.err;
    // The run that failed is named.
    EXPECT_EQ(
        withPlainStatusLines(result.out),
        textModeOutput("run 1\nrun 2\nrun 3\n[1/1 Failed (1 of 1 case)]\nThe following libraries did not "
                       "pass:\n  1 - " +
                       std::string(fixtures::kFlaky) + ": run() returned false in run 1 of 3\n0 passed, 1 failed\n"));
}

TEST(TesthostOutputTest, PassesTheBytesOnUnchanged) {
    const auto result = testsupport::runProgram(kTesthost, {fixtures::kGarbling});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    // The s suffix keeps the length of the literal; built from a plain char pointer, the string
    // would end at the embedded nul and lose everything after it.
    const std::string printed =
        "utf-8 \xC3\xA9, lone \xFF\xFE, cut \xE2\x82, overlong \xC0\xAF, nul \0, escape \x1B, "
        "markup <a href=\"x\">&amp;</a> ]]>\n[1/1 Passed]\n1 passed, 0 failed\n"s;
    EXPECT_EQ(withPlainStatusLines(result.out), textModeOutput(printed));
}

// The child's standard input is the null device, not testhost's: a
// plug-in that reads it finds its end at once.
TEST(TesthostInputTest, TheChildReadsTheNullDevice) {
    // The piped word gives testhost a standard input with something in it; had the child inherited
    // that, it would read the word instead of an immediate end.
    const auto result = testsupport::runProcess("echo typed| " + testsupport::shellQuote(kTesthost) + " " +
                                                testsupport::shellQuote(fixtures::kReading));
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(withPlainStatusLines(result.out), textModeOutput("[1/1 Passed]\n1 passed, 0 failed\n"));
}

}  // namespace
