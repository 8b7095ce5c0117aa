// testhost runs every library in a child process of its own: whatever one
// plug-in does to its process is reported, and the next library still runs.

#include <gtest/gtest.h>

#include <string>

#include "tests/support/Artifacts.h"
#include "tests/support/CaseName.h"
#include "tests/support/Process.h"
#include "tests/testhost/Fixtures.h"

namespace {

using testsupport::textModeOutput;
using testsupport::artifacts::kTesthost;
using namespace std::string_literals;

// One row of the table. The output field leaves out the passing fixture's line and the summary,
// because the test appends those itself. The problem field starts after "testhost: ", the library
// and a space, so a row holds just the part that differs.
struct IsolationCase {
    std::string name;
    std::string library;
    int exitCode;
    // What the fixture printed before its end.
    std::string output;
    // testhost's line about the fixture on standard error, if any.
    std::string problem;
};

// GoogleTest finds this overload by argument-dependent lookup, so a failing row is shown by its
// name instead of a dump of its bytes.
void PrintTo(const IsolationCase& c, std::ostream* out) {
    *out << c.name;
}

class TesthostIsolationTest : public ::testing::TestWithParam<IsolationCase> {};

TEST_P(TesthostIsolationTest, ReportsTheLibraryAndRunsTheNextOne) {
    const IsolationCase& c = GetParam();
    // The passing fixture comes second on purpose: its line in the output proves that testhost
    // went on after the first library ended. The limit of 1 s keeps the hanging row short and
    // appears again in that row's problem text.
    const auto result = testsupport::runProgram(kTesthost, {"--timeout", "1", c.library, fixtures::kPassing});
    EXPECT_EQ(result.exitCode, c.exitCode) << result.err;
    // Two libraries run and the second one passes, so the exit code settles the summary: 0 means
    // both passed, 1 means the first one failed.
    const std::string summary = c.exitCode == 0 ? "2 passed, 0 failed\n" : "1 passed, 1 failed\n";
    EXPECT_EQ(result.out, textModeOutput(c.output + "the passing fixture ran\n" + summary)) << result.err;
    // A row without a problem demands a silent standard error. That includes the failing fixture:
    // a plain failed result changes the exit code and the summary, but gets no line of its own
    // there.
    if (c.problem.empty())
        EXPECT_EQ(result.err, "");
    else
        EXPECT_NE(result.err.find(textModeOutput("testhost: " + c.library + " " + c.problem + "\n")), std::string::npos)
            << result.err;
}

INSTANTIATE_TEST_SUITE_P(
    Fixtures, TesthostIsolationTest,
    ::testing::Values(
        IsolationCase{"passing", fixtures::kPassing, 0, "the passing fixture ran\n", ""},
        IsolationCase{"failing", fixtures::kFailing, 1, "the failing fixture ran\n", ""},
        IsolationCase{"crashing", fixtures::kCrashing, 1, "the crashing fixture ran\n", fixtures::kAccessViolation},
        IsolationCase{"throwing", fixtures::kThrowing, 1, "", "threw: the throwing fixture threw"},
        IsolationCase{"exiting", fixtures::kExiting, 1, "the exiting fixture ran\n", "exited with 3 before finishing"},
        IsolationCase{"hanging", fixtures::kHanging, 1, "the hanging fixture ran\n", "timed out after 1 s"}),
    testsupport::caseName<IsolationCase>);

TEST(TesthostSummaryTest, ClosesWithTheCountOfRunsThatPassedAndFailed) {
    // The passing fixture is listed twice and counts twice, which gives 2 passed. The failing and
    // the throwing one make up the 2 failed.
    const auto result = testsupport::runProgram(
        kTesthost, {fixtures::kFailing, fixtures::kPassing, fixtures::kThrowing, fixtures::kPassing});
    EXPECT_EQ(result.exitCode, 1) << result.err;
    const std::string last = textModeOutput("2 passed, 2 failed\n");
    // Without this stop, output shorter than the summary would make the subtraction below wrap
    // around, and substr would throw.
    ASSERT_GE(result.out.size(), last.size()) << result.out;
    EXPECT_EQ(result.out.substr(result.out.size() - last.size()), last) << result.out;
}

TEST(TesthostSummaryTest, ALibraryThatCannotBeLoadedExitsTwoAfterTheOthersRan) {
    const std::string missing = "no-such-fixture.so";
    // The missing library comes first, so the passing one must still run after the load failure.
    // That failure counts as 1 failed in the summary, yet the exit code is 2 instead of 1.
    const auto result = testsupport::runProgram(kTesthost, {missing, fixtures::kPassing});
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_EQ(result.out, textModeOutput("the passing fixture ran\n1 passed, 1 failed\n"));
    EXPECT_NE(result.err.find("testhost: cannot load " + missing + ": "), std::string::npos) << result.err;
}

TEST(TesthostTimeoutTest, TheLargestTimeoutLetsAPassingLibraryPass) {
    // This is the upper bound itself, which the argument check accepts. A deadline that far ahead
    // must not be taken for one that has already passed.
    const auto result = testsupport::runProgram(kTesthost, {"--timeout", "1000000000", fixtures::kPassing});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.out, textModeOutput("the passing fixture ran\n1 passed, 0 failed\n"));
}

TEST(TesthostRepeatTest, RunsEveryRepeatAndFailsWhenAnyRunFailed) {
    // The fixture fails its first run only: the last run alone would pass.
    const auto result = testsupport::runProgram(kTesthost, {"--repeat", "3", fixtures::kFlaky});
    EXPECT_EQ(result.exitCode, 1) << result.err;
    // Repeats belong to one library, so three runs with one failure make 0 passed, 1 failed, not 2
    // passed, 1 failed.
    EXPECT_EQ(result.out, textModeOutput("run 1\nrun 2\nrun 3\n0 passed, 1 failed\n"));
}

TEST(TesthostOutputTest, PassesTheBytesOnUnchanged) {
    const auto result = testsupport::runProgram(kTesthost, {fixtures::kGarbling});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    // The s suffix at the end covers the joined literals and keeps the nul byte. Without it, the
    // conversion to std::string would stop after "nul ".
    const std::string printed =
        "utf-8 \xC3\xA9, lone \xFF\xFE, cut \xE2\x82, overlong \xC0\xAF, nul \0, escape \x1B, "
        "markup <a href=\"x\">&amp;</a> ]]>\n1 passed, 0 failed\n"s;
    EXPECT_EQ(result.out, textModeOutput(printed));
}

}  // namespace
