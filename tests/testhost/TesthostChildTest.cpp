// What testhost makes of a child process that prints much, crashes late,
// contradicts its own blocks, throws a message of several lines, is named
// relative to where testhost started, runs in parallel with others, starts
// processes of its own or must be ended: through the built testhost and
// fixture plug-ins, as a user runs them.

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/Artifacts.h"
#include "tests/support/CaseName.h"
#include "tests/support/Process.h"
#include "tests/support/TempDir.h"
#include "tests/support/TesthostOutput.h"
#include "tests/testhost/Fixtures.h"

#if !defined(_WIN32)
#include <signal.h>

#include <cerrno>
#include <chrono>
#include <fstream>
#include <thread>
#endif

namespace {

using testsupport::shellQuote;
using testsupport::textModeOutput;
using testsupport::withPlainStatusLines;

// The list of failures for the one library `library`, failed for `reason`.
std::string failureList(const std::string& library, const std::string& reason) {
    return "The following libraries did not pass:\n  1 - " + library + ": " + reason + "\n";
}
namespace artifacts = testsupport::artifacts;

bool endsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

TEST(TesthostChildTest, OutputBeyondWhatAPipeHoldsIsPassedOnWhole) {
    // No --timeout: nothing but the draining of the pipe lets the child end.
    // A testhost that waited for the child first would never end; on Linux
    // it is given a minute before it is taken for stuck.
#if defined(_WIN32)
    const std::string bounded = shellQuote(artifacts::kTesthost);
#else
    const std::string bounded = "timeout 60 " + shellQuote(artifacts::kTesthost);
#endif
    const auto result = testsupport::runProcess(bounded + " " + shellQuote(fixtures::kLoud));
    ASSERT_EQ(result.exitCode, 0) << "testhost did not end by itself: " << result.err;
    std::string expected;
    for (int i = 0; i < 16384; ++i)
        expected += std::string(63, 'x') + "\n";
    const std::string out = withPlainStatusLines(result.out);
    EXPECT_EQ(out.size(), textModeOutput(expected + "[1/1 Passed]\n1 passed, 0 failed\n").size());
    EXPECT_TRUE(out == textModeOutput(expected + "[1/1 Passed]\n1 passed, 0 failed\n"));
}

TEST(TesthostChildTest, ACrashAfterAPassingRunIsACrash) {
#if defined(_WIN32)
    // Under Wine a crash while the DLLs detach at the process's end does
    // not reach its exit status: the process ends with the one main gave.
    GTEST_SKIP() << "a crash at exit does not show in a Windows exit status";
#endif
    const auto result = testsupport::runProgram(artifacts::kTesthost, {fixtures::kCrashingAtExit});
    EXPECT_EQ(result.exitCode, 1) << result.err;
    EXPECT_EQ(
        withPlainStatusLines(result.out),
        textModeOutput("the crashing-at-exit fixture passed\n[1/1 Crashed]\n" +
                       failureList(fixtures::kCrashingAtExit, fixtures::kAccessViolation) + "0 passed, 1 failed\n"));
    EXPECT_NE(result.err.find("testhost: " + std::string(fixtures::kCrashingAtExit) + " " + fixtures::kAccessViolation),
              std::string::npos)
        << result.err;
}

TEST(TesthostChildTest, UnflushedOutputAndStandardErrorAreNotLost) {
    const auto result = testsupport::runProgram(artifacts::kTesthost, {fixtures::kUnflushed});
    EXPECT_EQ(result.exitCode, 1) << result.err;
    EXPECT_EQ(withPlainStatusLines(result.out),
              textModeOutput("printed before the crash\n[1/1 Crashed]\n" +
                             failureList(fixtures::kUnflushed, fixtures::kAccessViolation) + "0 passed, 1 failed\n"));
    EXPECT_EQ(result.err.rfind(textModeOutput("written to standard error\n"), 0), 0u) << result.err;
}

// How a run's result and its result blocks combine: the blocks are the
// cases, and a run that did not pass adds one unless a failed block shows it.
struct VerdictCase {
    std::string name;
    std::string library;
    std::string summary;
};

void PrintTo(const VerdictCase& c, std::ostream* out) {
    *out << c.name;
}

class TesthostVerdictTest : public ::testing::TestWithParam<VerdictCase> {};

TEST_P(TesthostVerdictTest, SummaryAndExitStatusFollowTheOneRule) {
    const VerdictCase& c = GetParam();
    const auto result = testsupport::runProgram(artifacts::kTesthost, {c.library});
    EXPECT_EQ(result.exitCode, 1) << result.err;
    EXPECT_TRUE(endsWith(result.out, textModeOutput(c.summary))) << result.out;
}

INSTANTIATE_TEST_SUITE_P(
    Runs, TesthostVerdictTest,
    ::testing::Values(
        // No phantom passed case for the run that returned true.
        VerdictCase{"failedBlockRunReturnedTrue", fixtures::kFailingBlock, "\n0 passed, 1 failed\n"},
        // The blocks passed, the run did not: one failed case for the run.
        VerdictCase{"passedBlocksRunReturnedFalse", fixtures::kPassingBlocks, "\n2 passed, 1 failed\n"},
        // Blocks written to a stream that writes booleans as words are blocks all the same.
        VerdictCase{"blocksOnAStreamOfWords", fixtures::kWordedBlocks, "\n1 passed, 1 failed\n"}),
    testsupport::caseName<VerdictCase>);

TEST(TesthostChildTest, AnExceptionMessageOfTwoLinesIsReportedWhole) {
    const auto result = testsupport::runProgram(artifacts::kTesthost, {fixtures::kThrowingLines});
    EXPECT_EQ(result.exitCode, 1) << result.err;
    EXPECT_EQ(withPlainStatusLines(result.out),
              textModeOutput("[1/1 Threw]\n" +
                             failureList(fixtures::kThrowingLines, "threw: the first line\nthe second line") +
                             "0 passed, 1 failed\n"));
    EXPECT_EQ(result.err, textModeOutput("testhost: " + std::string(fixtures::kThrowingLines) +
                                         " threw: the first line\nthe second line\n"));
}

TEST(TesthostChildTest, ARelativeLibraryIsFoundFromWhereTesthostStarted) {
    const testsupport::TempDir work;
    const std::filesystem::path fixture(fixtures::kPassing);
    const std::filesystem::path start = fixture.parent_path().parent_path();
    const std::string relative = std::filesystem::relative(fixture, start).string();
    ASSERT_FALSE(std::filesystem::path(relative).is_absolute());
#if defined(_WIN32)
    const std::string change = "cd /d ";
#else
    const std::string change = "cd ";
#endif
    const auto result =
        testsupport::runProcess(change + shellQuote(start.string()) + " && " + shellQuote(artifacts::kTesthost) +
                                " --workdir " + shellQuote(work.path().string()) + " " + shellQuote(relative));
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(withPlainStatusLines(result.out),
              textModeOutput("the passing fixture ran\n[1/1 Passed]\n1 passed, 0 failed\n"));
}

TEST(TesthostParallelTest, EachLibrarysOutputComesWholeAndInTheOrderGiven) {
    // The passing fixture ends while the sleeping one sleeps; its line
    // still comes after both of the sleeper's, and the crash's report after
    // the crashing fixture's own line.
    const std::vector<std::string> libraries{fixtures::kSleeping, fixtures::kPassing, fixtures::kCrashing,
                                             fixtures::kSleeping};
    std::vector<std::string> parallel{"-j", "4"};
    parallel.insert(parallel.end(), libraries.begin(), libraries.end());
    const auto one = testsupport::runProgram(artifacts::kTesthost, libraries);
    const auto four = testsupport::runProgram(artifacts::kTesthost, parallel);
    const std::string sleeper = "the sleeping fixture fell asleep\nthe sleeping fixture woke up\n";
    EXPECT_EQ(withPlainStatusLines(four.out),
              textModeOutput(sleeper +
                             "[1/4 Passed]\nthe passing fixture ran\n[2/4 Passed]\nthe crashing fixture ran\n"
                             "[3/4 Crashed]\n" +
                             sleeper + "[4/4 Passed]\nThe following libraries did not pass:\n  3 - " +
                             fixtures::kCrashing + ": " + fixtures::kAccessViolation + "\n3 passed, 1 failed\n"));
    EXPECT_EQ(withPlainStatusLines(four.out), withPlainStatusLines(one.out));
    EXPECT_EQ(four.err, one.err);
    EXPECT_EQ(four.exitCode, 1);
    EXPECT_EQ(one.exitCode, 1);
}

#if !defined(_WIN32)

// Whether no process `pid` runs now: none exists, or only its exit status
// is left for a parent that never collects it.
bool hasEnded(long pid) {
    if (kill(static_cast<pid_t>(pid), 0) != 0)
        return errno == ESRCH;
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string field;
    std::string name;
    char state = '?';
    stat >> field >> name >> state;
    return state == 'Z';
}

// Whether process `pid` has ended or does within two seconds: a process
// sent SIGKILL ends when the system next runs it, which on a busy machine
// is a moment after the signal. The fixtures' processes would run on for a
// minute or more.
bool isGone(long pid) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (!hasEnded(pid)) {
        if (std::chrono::steady_clock::now() >= until)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

// The ids the stubborn, background and escaping fixtures print ("child N",
// "background N", "escaped N"), in order.
std::vector<long> processIds(const std::string& output) {
    std::vector<long> ids;
    std::istringstream lines(output);
    for (std::string word; lines >> word;) {
        long id = 0;
        if ((word == "child" || word == "background" || word == "escaped") && lines >> id)
            ids.push_back(id);
    }
    return ids;
}

TEST(TesthostChildTest, ATimedOutChildAndWhatItStartedAreGoneWhenTesthostReportsIt) {
    const auto result = testsupport::runProgram(artifacts::kTesthost, {"--timeout", "1", fixtures::kStubborn});
    EXPECT_EQ(result.exitCode, 1) << result.err;
    EXPECT_NE(result.err.find("timed out after 1 s"), std::string::npos) << result.err;
    const std::vector<long> ids = processIds(result.out);
    ASSERT_EQ(ids.size(), 2u) << result.out;
    EXPECT_TRUE(isGone(ids[0])) << "the child " << ids[0] << " still runs";
    EXPECT_TRUE(isGone(ids[1])) << "the child's background process " << ids[1] << " still runs";
}

TEST(TesthostChildTest, ABackgroundProcessNeitherKeepsTesthostWaitingNorOutlivesTheRun) {
    // The background process holds the child's standard output for 30 s;
    // a testhost that waited for the pipe's end would time out first.
    const auto result = testsupport::runProgram(artifacts::kTesthost, {"--timeout", "10", fixtures::kBackground});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.err, "");
    const std::vector<long> ids = processIds(result.out);
    ASSERT_EQ(ids.size(), 1u) << result.out;
    EXPECT_EQ(withPlainStatusLines(result.out),
              "background " + std::to_string(ids[0]) + "\n[1/1 Passed]\n1 passed, 0 failed\n");
    EXPECT_TRUE(isGone(ids[0])) << "the background process " << ids[0] << " still runs";
}

TEST(TesthostChildTest, AProcessThatLeftTheGroupDoesNotKeepTesthostWaiting) {
    // The escaped process, in a session of its own, outlives the group's
    // end and holds the child's standard output for a minute: a testhost
    // that read the pipes to their end after the child would be killed by
    // timeout(1) first (a SIGTERM it would only note while it waits).
    const auto result = testsupport::runProcess("timeout -s KILL 20 " + shellQuote(artifacts::kTesthost) + " " +
                                                shellQuote(fixtures::kEscaping));
    const std::vector<long> ids = processIds(result.out);
    for (const long id : ids)
        kill(static_cast<pid_t>(id), SIGKILL);
    EXPECT_EQ(result.exitCode, 0) << result.err;
    ASSERT_EQ(ids.size(), 1u) << result.out;
    EXPECT_EQ(withPlainStatusLines(result.out),
              "escaped " + std::to_string(ids[0]) + "\n[1/1 Passed]\n1 passed, 0 failed\n");
}

TEST(TesthostChildTest, ASignalIgnoredFromTheStartStaysIgnoredByTesthostAndItsChild) {
    const testsupport::TempDir dir;
    const std::string out = (dir.path() / "out").string();
    // Started by nohup, sent SIGHUP with its child once the fixture sleeps.
    const std::string script = "nohup " + shellQuote(artifacts::kTesthost) + " " + shellQuote(fixtures::kSleeping) +
                               " >" + shellQuote(out) + " & host=$!; until grep -q asleep " + shellQuote(out) +
                               "; do sleep 0.05; done; kill -HUP $host $(cat /proc/$host/task/*/children); "
                               "wait $host; echo $?";
    const auto result = testsupport::runProcess("sh -c " + shellQuote(script));
    EXPECT_EQ(result.out, "0\n") << result.err;
    EXPECT_EQ(withPlainStatusLines(testsupport::readFile(out)),
              "the sleeping fixture fell asleep\nthe sleeping fixture woke up\n[1/1 Passed]\n1 passed, 0 failed\n");
}

TEST(TesthostChildTest, AStopSignalThatAPlugInRaisesEndsItsProcess) {
    // testhost holds the stop signals back only while it starts a child:
    // the child gets them as testhost got them before.
    const auto result = testsupport::runProgram(artifacts::kTesthost, {fixtures::kTerminating});
    EXPECT_EQ(result.exitCode, 1) << result.err;
    EXPECT_EQ(withPlainStatusLines(result.out),
              "[1/1 Crashed]\n" + failureList(fixtures::kTerminating, "crashed: SIGTERM") + "0 passed, 1 failed\n");
}

class TesthostStopTest : public ::testing::TestWithParam<const char*> {};

TEST_P(TesthostStopTest, EndsTheChildAndWhatItStarted) {
    const testsupport::TempDir dir;
    const std::string out = (dir.path() / "out").string();
    // testhost in the background, stopped once the fixture has printed both ids.
    const std::string script = shellQuote(artifacts::kTesthost) + " " + shellQuote(fixtures::kStubborn) + " >" +
                               shellQuote(out) + " & host=$!; until grep -q background " + shellQuote(out) +
                               "; do sleep 0.05; done; kill -" + GetParam() + " $host; wait $host; echo $?";
    const auto result = testsupport::runProcess("sh -c " + shellQuote(script));
    EXPECT_EQ(result.out, std::to_string(128 + (std::string(GetParam()) == "TERM" ? SIGTERM : SIGHUP)) + "\n")
        << "testhost did not end by the signal; " << result.err;
    const std::vector<long> ids = processIds(testsupport::readFile(out));
    ASSERT_EQ(ids.size(), 2u);
    EXPECT_TRUE(isGone(ids[0])) << "the child " << ids[0] << " still runs";
    EXPECT_TRUE(isGone(ids[1])) << "the child's background process " << ids[1] << " still runs";
}

INSTANTIATE_TEST_SUITE_P(Signals, TesthostStopTest, ::testing::Values("TERM", "HUP"),
                         [](const ::testing::TestParamInfo<const char*>& signal) { return std::string(signal.param); });

TEST(TesthostChildTest, ALibraryWithoutEitherFactoryIsNamedWithBoth) {
    const auto result = testsupport::runProgram(artifacts::kTesthost, {fixtures::kFactoryless});
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_NE(result.err.find(std::string(fixtures::kFactoryless) +
                              " has no factory ITest::create (_ZN5ITest6createEv) or ITest::createTest "
                              "(_ZN5ITest10createTestEv): "),
              std::string::npos)
        << result.err;
}

// Four open files at most, and only the standard streams open: the pipes
// to the child are beyond that. The limit is set in a shell of its own,
// after the outer one has opened the files that capture the output, and
// the files it inherited (from ctest, say) are closed first.
TEST(TesthostChildTest, AChildThatCannotBeStartedIsNamedWithTheSystemsReason) {
    const std::string closeInherited =
        "for fd in /proc/$$/fd/*; do fd=${fd##*/}; if [ \"$fd\" -gt 2 ]; then eval \"exec $fd>&-\"; fi; done; ";
    const std::string limited = closeInherited + "ulimit -n 4 && exec " + shellQuote(artifacts::kTesthost) + " " +
                                shellQuote(fixtures::kPassing) + " " + shellQuote(fixtures::kFailing);
    const auto result = testsupport::runProcess("bash -c " + shellQuote(limited));
    EXPECT_EQ(result.exitCode, 2);
    const std::string testhost = std::filesystem::canonical(artifacts::kTesthost).string();
    const std::string reason = " cannot start " + testhost + ": Too many open files";
    EXPECT_EQ(withPlainStatusLines(result.out),
              "[1/2 Cannot start]\n[2/2 Cannot start]\nThe following libraries did not pass:\n  1 - " +
                  std::string(fixtures::kPassing) + ":" + reason + "\n  2 - " + fixtures::kFailing + ":" + reason +
                  "\n0 passed, 2 failed\n");
    EXPECT_EQ(result.err, "testhost: " + std::string(fixtures::kPassing) + " cannot start " + testhost +
                              ": Too many open files\ntesthost: " + fixtures::kFailing + " cannot start " + testhost +
                              ": Too many open files\n");
}

TEST(TesthostChildTest, ATemporaryFolderThatDoesNotExistFallsBackToTheSystemsOwn) {
    const auto result = testsupport::runProcess("TMPDIR=/no/such/folder " + shellQuote(artifacts::kTesthost) + " " +
                                                shellQuote(fixtures::kPassing));
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(withPlainStatusLines(result.out), "the passing fixture ran\n[1/1 Passed]\n1 passed, 0 failed\n");
}

#endif

}  // namespace
