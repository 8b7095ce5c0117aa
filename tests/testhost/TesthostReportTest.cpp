// What testhost tells a user on the console about plug-ins that print
// lines of their own among their result blocks, repeat names and break
// blocks, and the options that shape the report: through the built
// testhost and fixture plug-ins, as a user runs them.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/support/Artifacts.h"
#include "tests/support/Process.h"
#include "tests/support/TesthostOutput.h"
#include "tests/testhost/Fixtures.h"

namespace {

using testsupport::textModeOutput;
using testsupport::withPlainStatusLines;
using Arguments = std::vector<std::string>;
namespace artifacts = testsupport::artifacts;

testsupport::ProcessResult testhost(const Arguments& arguments) {
    return testsupport::runProgram(artifacts::kTesthost, arguments);
}

// The output after the fixture's own: what testhost adds about it.
std::string reportOf(const std::string& out) {
    const std::string plain = withPlainStatusLines(out);
    return plain.substr(plain.find(textModeOutput("\n[1/")) + textModeOutput("\n").size());
}

TEST(TesthostReportTest, BlocksAmongOtherLinesAreCasesAndEveryFailedOneIsNamed) {
    const auto result = testhost({fixtures::kChatty});
    EXPECT_EQ(result.exitCode, 1) << result.err;
    EXPECT_EQ(reportOf(result.out),
              textModeOutput("[1/1 Failed (2 of 4 cases)]\nThe following libraries did not pass:\n  1 - " +
                             std::string(fixtures::kChatty) +
                             ": 2 cases failed\n      failed case: same #2\n      failed case: two\\nlines\n"
                             "2 passed, 2 failed\n"));
    // The block that starts but does not parse is named with its line.
    EXPECT_EQ(result.err, textModeOutput("testhost: " + std::string(fixtures::kChatty) +
                                         " line 21: a result block that does not parse: line 22 is not its \"Test "
                                         "Input:\" line\n"));
}

TEST(TesthostReportTest, UnderRepeatEachCaseIsNamedWithItsRunAndTheFailedRunIsSaid) {
    const auto chatty = testhost({"--repeat", "2", fixtures::kChatty});
    EXPECT_NE(chatty.out.find(textModeOutput("failed case: same (run 2) #2\n")), std::string::npos) << chatty.out;
    EXPECT_NE(chatty.out.find(textModeOutput("failed case: two\\nlines (run 1)\n")), std::string::npos) << chatty.out;
    EXPECT_NE(chatty.out.find(textModeOutput("\n4 passed, 4 failed\n")), std::string::npos) << chatty.out;
    const auto flaky = testhost({"--repeat", "3", fixtures::kFlaky, fixtures::kCrashing});
    EXPECT_NE(flaky.out.find(textModeOutput(": run() returned false in run 1 of 3\n")), std::string::npos) << flaky.out;
    EXPECT_NE(flaky.out.find(textModeOutput(std::string(fixtures::kAccessViolation) + " in run 1 of 3\n")),
              std::string::npos)
        << flaky.out;
}

TEST(TesthostReportTest, QuietLeavesOutOnlyTheOutputOfLibrariesThatPass) {
    const auto result = testhost({"--quiet", "-j", "2", fixtures::kPassing, fixtures::kFailing, fixtures::kPassing});
    EXPECT_EQ(withPlainStatusLines(result.out),
              textModeOutput("[1/3 Passed]\nthe failing fixture ran\n[2/3 Failed (1 of 1 case)]\n[3/3 Passed]\n"
                             "The following libraries did not pass:\n  2 - " +
                             std::string(fixtures::kFailing) + ": run() returned false\n2 passed, 1 failed\n"));
}

TEST(TesthostReportTest, FailFastStartsNothingAfterTheFirstFailureAndEndsWhatRuns) {
    // The hanging fixture runs beside the failing one and is ended with it;
    // the passing one after them never starts. On a busy machine the failing
    // one may be done before the hanging one has printed, or even started:
    // then it is ended before its line, or not run at all.
    const auto result =
        testhost({"--fail-fast", "-j", "2", fixtures::kFailing, fixtures::kHanging, fixtures::kPassing});
    EXPECT_EQ(result.exitCode, 1) << result.err;
    const auto expectedWith = [](const std::string& hanging) {
        return textModeOutput("the failing fixture ran\n[1/3 Failed (1 of 1 case)]\n" + hanging +
                              "[3/3 Not run]\nThe following libraries did not pass:\n  1 - " +
                              std::string(fixtures::kFailing) +
                              ": run() returned false\n0 passed, 1 failed, 2 skipped\n");
    };
    const std::vector<std::string> expected = {expectedWith("the hanging fixture ran\n[2/3 Ended]\n"),
                                               expectedWith("[2/3 Ended]\n"), expectedWith("[2/3 Not run]\n")};
    const std::string shown = withPlainStatusLines(result.out);
    EXPECT_NE(std::find(expected.begin(), expected.end(), shown), expected.end()) << shown;
}

TEST(TesthostReportTest, ListNamesEachLibrarysFactoryOrWhyItCannotBeLoaded) {
    const auto result = testhost({"--list", fixtures::kPassing, artifacts::kRootlinePlugin, "no-such.so"});
    EXPECT_EQ(result.exitCode, 2);
    const std::string listed =
        textModeOutput(std::string(fixtures::kPassing) + ": ITest::create\n" + artifacts::kRootlinePlugin +
                       ": ITest::createTest\n" + "no-such.so: cannot be loaded: cannot load no-such.so: ");
    EXPECT_EQ(result.out.substr(0, listed.size()), listed) << result.out;
    EXPECT_EQ(result.out.find("the passing fixture ran"), std::string::npos) << "a test ran";
}

TEST(TesthostReportTest, ColourOnlyWhereAskedAndNeverInAPipeOrUnderNoColor) {
    const std::string green = "\x1b[32mPassed\x1b[0m";
    EXPECT_NE(testhost({"--color", "always", fixtures::kPassing}).out.find(green), std::string::npos);
    for (const char* when : {"auto", "never"})
        EXPECT_EQ(testhost({"--color", when, fixtures::kPassing}).out.find('\x1b'), std::string::npos) << when;
#if !defined(_WIN32)
    // On a terminal, as script(1) gives one, auto colours unless NO_COLOR is set.
    const std::string command =
        testsupport::shellQuote(artifacts::kTesthost) + " " + testsupport::shellQuote(fixtures::kPassing);
    const auto terminal = testsupport::runProcess("script -qec " + testsupport::shellQuote(command) + " /dev/null");
    const auto noColor =
        testsupport::runProcess("NO_COLOR=1 script -qec " + testsupport::shellQuote(command) + " /dev/null");
    EXPECT_NE(terminal.out.find(green), std::string::npos) << terminal.out;
    EXPECT_EQ(noColor.out.find('\x1b'), std::string::npos) << noColor.out;
#endif
}

TEST(TesthostReportTest, BadValuesAreRefusedInOneLine) {
    const std::pair<Arguments, std::string> cases[] = {
        {{"--color", "purple", "x.so"}, "--color takes one of auto, always, never, not 'purple'"},
        {{"--junit-output-limit", "-1", "x.so"},
         "--junit-output-limit takes a whole number of bytes, 0 for no limit, not '-1'"}};
    for (const auto& [arguments, sentence] : cases) {
        const auto result = testhost(arguments);
        EXPECT_EQ(result.exitCode, 2) << sentence;
        EXPECT_EQ(result.err, textModeOutput("testhost: " + sentence + " (see testhost --help)\n"));
    }
}

}  // namespace
