// Runs the built testhost on the built plug-ins, as a user would.

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "interfaces/ResultBlock.h"
#include "tests/support/Artifacts.h"
#include "tests/support/HelpLayout.h"
#include "tests/support/Process.h"
#include "tests/support/TempDir.h"
#include "tests/support/TesthostOutput.h"

namespace {

using testsupport::ProcessResult;
using Arguments = std::vector<std::string>;
using testsupport::joined;
namespace artifacts = testsupport::artifacts;

// Starts testhost as a separate process and checks its exit status, standard output and standard
// error. Three statuses run through the tests: 0 when everything passed, 1 when a test failed, and
// 2 when testhost could not do its work, as with bad arguments, a library that does not load or
// output that cannot be written. The tokenizer tests share a fixture that prepares a working
// directory and must write the input file before the run; the others need no input. Expected text
// goes through textModeOutput where line ends may differ between platforms.
ProcessResult testhost(const Arguments& arguments) {
    return testsupport::runProgram(artifacts::kTesthost, arguments);
}

// Moves on by one character after a match, so overlapping matches count too: "aa" is found twice
// in "aaa".
size_t countOf(const std::string& text, const std::string& part) {
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

// A working directory whose parent holds the tokenizer test's input file.
class TesthostTest : public ::testing::Test {
protected:
    // Must be called before testhost starts. The file goes beside the working directory and not
    // into it, since the plug-in looks in the parent.
    void writeInputs(const std::string& content) { dir.write("TestInputs.txt", content); }
    std::string workdir() const { return (dir.path() / "work").string(); }

    // GoogleTest builds a new fixture object for each test, so the tests do not see each other's
    // input files.
    testsupport::TempDir dir;

    // Writing a file is what creates the "work" directory that workdir() names.
    void SetUp() override { dir.write("work/.keep", ""); }
};

// One pair of equal lines, then the end mark "@": a single case that passes.
TEST_F(TesthostTest, PassingRunExitsZero) {
    writeInputs("ab\nab\n@\n");
    const auto result = testhost({"--workdir", workdir(), artifacts::kTestPlugin});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    // The line end is part of the searched text, so a count such as 10 or 12 would not be taken
    // for 1.
    EXPECT_EQ(countOf(result.out, testsupport::textModeOutput(std::string(resultblock::kPassedLabel) + "1\n")), 1u)
        << result.out;
    EXPECT_EQ(result.err, "");
}

// Results and a summary that do not get out are no verdict: the run cannot
// pass, nor can the help or a listing be shown.
TEST_F(TesthostTest, StandardOutputThatCannotBeWrittenExitsTwoNamingIt) {
    // The device refuses writes as a full disk does; where it does not exist, there is no way to
    // provoke the error here.
    if (!testsupport::hasFullDevice())
        GTEST_SKIP() << "no /dev/full";
    // Input that passes, so the status 2 of the run below can only come from the output.
    writeInputs("ab\nab\n@\n");
    // The name labels a failed expectation; the arguments cover the different things testhost can
    // print.
    const struct {
        const char* name;
        Arguments arguments;
    } cases[] = {
        {"help", {"--help"}},
        {"version", {"--version"}},
        {"passing run", {"--workdir", workdir(), artifacts::kTestPlugin}},
        {"listing", {"--list", artifacts::kTestPlugin}},
    };
    for (const auto& [name, arguments] : cases) {
        const auto result = testsupport::runProgramWritingToFullDevice(artifacts::kTesthost, arguments);
        EXPECT_EQ(result.exitCode, 2) << name;
        EXPECT_EQ(result.err, "testhost: cannot write standard output: No space left on device\n") << name;
    }
}

// "x" is compared with the anticipated "y", so the block reports 0 passed and the status is 1, not
// the 2 of an error.
TEST_F(TesthostTest, FailingCaseExitsOne) {
    writeInputs("x\ny\n@\n");
    const auto result = testhost({"--workdir", workdir(), artifacts::kTestPlugin});
    EXPECT_EQ(result.exitCode, 1) << result.err;
    EXPECT_EQ(countOf(result.out, testsupport::textModeOutput(std::string(resultblock::kPassedLabel) + "0\n")), 1u)
        << result.out;
}

// In a directory of its own: no test input file was ever written there.
TEST(TesthostNoInputTest, NoCasesFailWithoutABlock) {
    const testsupport::TempDir dir;
    // write() returns the path of the new file, so its parent is the working directory.
    const std::string work = dir.write("work/.keep", "").parent_path().string();
    const auto result = testhost({"--workdir", work, artifacts::kTestPlugin});
    EXPECT_EQ(result.exitCode, 1) << result.err;
    // Without an input file the plug-in prints no block and run() returns false. The run itself is
    // then counted as one failed case, so a test that found nothing to do cannot pass unnoticed.
    EXPECT_EQ(testsupport::withPlainStatusLines(result.out),
              testsupport::textModeOutput("[1/1 Failed (1 of 1 case)]\nThe following libraries did not pass:\n  1 - " +
                                          std::string(artifacts::kTestPlugin) +
                                          ": run() returned false\n0 passed, 1 failed\n"));
}

TEST_F(TesthostTest, RepeatRunsTheSameTestAgain) {
    writeInputs("ab\nab\n@\n");
    const auto result = testhost({"--repeat", "3", "--workdir", workdir(), artifacts::kTestPlugin});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    // The count is 1 in each of the three runs, so results do not add up from one run to the next:
    // a carried-over count would show 2 and 3.
    EXPECT_EQ(countOf(result.out, testsupport::textModeOutput(std::string(resultblock::kPassedLabel) + "1\n")), 3u)
        << result.out;
}

TEST_F(TesthostTest, RepeatWithAFailingCaseRunsEveryRepeatAndFails) {
    writeInputs("x\ny\n@\n");
    const auto result = testhost({"--repeat", "3", "--workdir", workdir(), artifacts::kTestPlugin});
    EXPECT_EQ(result.exitCode, 1) << result.err;
    // Three blocks show that the first failure does not cut the repeats short.
    EXPECT_EQ(countOf(result.out, testsupport::textModeOutput(std::string(resultblock::kPassedLabel) + "0\n")), 3u)
        << result.out;
}

// The factory is found both by default and when named, and the two ways must give the same report.
// The stub's run() returns false, hence status 1: the library loaded and its test ran.
TEST(TesthostRootlineTest, FindsCreateTestAndReportsTheStubsFailure) {
    const Arguments factories[] = {{}, {"--factory", "createTest"}};
    // Taken by value, because the library is appended to the list below.
    for (Arguments arguments : factories) {
        // Built before the library is added, so the label holds only the option that differs.
        const std::string factory = joined(arguments);
        arguments.push_back(artifacts::kRootlinePlugin);
        const auto result = testhost(arguments);
        EXPECT_EQ(result.exitCode, 1) << factory << result.err;
        EXPECT_EQ(testsupport::withPlainStatusLines(result.out),
                  testsupport::textModeOutput("[1/1 Failed (1 of 1 case)]\nThe following libraries did not pass:\n"
                                              "  1 - " +
                                              std::string(artifacts::kRootlinePlugin) +
                                              ": run() returned false\n0 passed, 1 failed\n"))
            << factory;
        EXPECT_EQ(result.err, "") << factory;
    }
}

TEST(TesthostErrorTest, LoadFailuresExitTwoWithTheLibraryAndTheCause) {
    const testsupport::TempDir dir;
    const std::string missing = (dir.path() / "no-such-plugin.so").string();
    // A file that exists but is no library, so the loader fails for another reason than a missing
    // file.
    const std::string notALibrary = dir.write("not-a-library.so", "plain text").string();
    for (const std::string& library : {missing, notALibrary}) {
        const auto result = testhost({library});
        EXPECT_EQ(result.exitCode, 2) << library;
        EXPECT_NE(result.err.find("cannot load " + library + ": "), std::string::npos) << result.err;
        // The loader's wording differs between systems, so only its presence is checked: the
        // message must be longer than testhost's own part with nothing after the colon.
        EXPECT_GT(result.err.size(), ("testhost: cannot load " + library + ": \n").size()) << "no loader message";
    }
}

// A named factory is the only one tried: this library has createTest, yet asking for "create"
// fails. The message gives the mangled symbol too, where 5 and 6 are the lengths of "ITest" and
// "create" and the final "v" means no parameters.
TEST(TesthostErrorTest, MissingFactoryExitsTwoNamingIt) {
    const std::string rootline = artifacts::kRootlinePlugin;
    const auto result = testhost({"--factory", "create", rootline});
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_NE(result.err.find(rootline + " has no factory ITest::create (_ZN5ITest6createEv): "), std::string::npos)
        << result.err;
}

TEST(TesthostErrorTest, BadArgumentsExitTwoWithOneLineNamingTheFault) {
    // The beginning shared by the timeout messages below. The value 9223372036 would still fit a
    // signed 64-bit count of nanoseconds, but adding it to the current time could overflow, so the
    // limit lies well below it.
    const std::string timeout = "--timeout takes a number of seconds above 0 and at most 1000000000, not ";
    const std::pair<Arguments, std::string> cases[] = {
        {{}, "no LIBRARY given"},
        {{"--repeat", "0", "x.so"}, "--repeat takes a whole number of at least 1, not '0'"},
        {{"--repeat", "two", "x.so"}, "--repeat takes a whole number of at least 1, not 'two'"},
        {{"--bogus", "x.so"}, "unknown argument --bogus"},
        {{"--run-here", "x.so"}, "--run-here takes only what testhost gives its own child"},
        {{"--junit"}, "--junit needs FILE"},
        {{"-j", "0", "x.so"}, "--jobs takes a whole number from 1 to 256, not '0'"},
        {{"--timeout", "0", "x.so"}, timeout + "'0'"},
        // Beyond the largest time the clocks can count from now: refused, not
        // taken as a time that has passed already.
        {{"--timeout", "1e10", "x.so"}, timeout + "'1e10'"},
        {{"--timeout", "inf", "x.so"}, timeout + "'inf'"},
        {{"--timeout", "nan", "x.so"}, timeout + "'nan'"},
        {{"--timeout", "9223372036", "x.so"}, timeout + "'9223372036'"},
        {{"--timeout", "99999999999999999999", "x.so"}, timeout + "'99999999999999999999'"}};
    // "x.so" need not exist: the complaint is about the argument, which shows that arguments are
    // checked before a library is loaded.
    for (const auto& [arguments, sentence] : cases) {
        const auto result = testhost(arguments);
        EXPECT_EQ(result.exitCode, 2) << joined(arguments);
        EXPECT_EQ(result.out, "") << joined(arguments);
        // The whole of standard error is compared, so a second line would fail too.
        EXPECT_EQ(result.err, testsupport::textModeOutput("testhost: " + sentence + " (see testhost --help)\n"))
            << joined(arguments);
    }
}

TEST(TesthostErrorTest, HelpExplainsAndExitsZero) {
    const auto result = testhost({"--help"});
    EXPECT_EQ(result.exitCode, 0);
    // Prefix test: the help goes to standard output and starts with the usage.
    EXPECT_EQ(result.out.rfind("usage: testhost", 0), 0u) << result.out;
}

// The layout all tools share: usage, what it does, every option (the
// child's own are no user's), the exit status.
TEST(TesthostErrorTest, HelpListsEveryOptionInTheSharedLayout) {
    const auto result = testhost({"--help"});
    const testsupport::HelpLayout help = testsupport::helpLayoutOf(result.out);
    // Compared in full, line breaks included. A new option has to be added here and to the list of
    // names below, or this test fails.
    EXPECT_EQ(help.usage,
              (std::vector<std::string>{"usage: testhost [--factory NAME] [--repeat N] [--workdir DIR]",
                                        "                [--timeout SECONDS] [-j N] [--quiet] [--fail-fast]",
                                        "                [--color WHEN] [--filter PATTERN] [--shuffle [--seed N]]",
                                        "                [--junit FILE] [--junit-output-limit BYTES] LIBRARY...",
                                        "       testhost --list [--factory NAME] [--workdir DIR] [--filter PATTERN]",
                                        "                LIBRARY..."}));
    // Only the beginning is fixed for the description and the closing text, so the rest can be
    // reworded freely.
    EXPECT_EQ(help.description.rfind("Runs the test of each test plug-in LIBRARY", 0), 0u) << help.description;
    EXPECT_EQ(help.sections, std::vector<std::string>{"Options"});
    EXPECT_EQ(help.names,
              (std::vector<std::string>{"LIBRARY...", "--factory NAME", "--repeat N", "--workdir DIR",
                                        "--timeout SECONDS", "-j N, --jobs N", "-q, --quiet", "--fail-fast",
                                        "--color WHEN", "--filter PATTERN", "--shuffle", "--seed N", "--list",
                                        "--junit FILE", "--junit-output-limit BYTES", "-h, --help", "--version"}));
    EXPECT_EQ(help.closing.rfind("Exit status: 0 when everything passed", 0), 0u) << help.closing;
}

// As --help: given with a library too, it is all that is done.
TEST(TesthostErrorTest, VersionPrintsTheProjectsVersion) {
    // The second list adds a library that could run; the exact output shows that it did not.
    for (const Arguments& arguments : {Arguments{"--version"}, Arguments{"--version", artifacts::kTestPlugin}}) {
        const auto result = testhost(arguments);
        EXPECT_EQ(result.exitCode, 0) << joined(arguments);
        EXPECT_EQ(result.out,
                  testsupport::textModeOutput("testhost " + std::string(testsupport::kProjectVersion) + "\n"))
            << joined(arguments);
        EXPECT_EQ(result.err, "") << joined(arguments);
    }
}

TEST(TesthostErrorTest, HelpFitsEightyColumns) {
    const auto result = testhost({"--help"});
    std::istringstream lines(result.out);
    std::size_t count = 0;
    // getline removes only the "\n". With a one-character line end the limit is 1 + 79 = 80; where
    // a line ends in "\r\n" it is 81, which leaves room for the "\r" that stays in the line.
    for (std::string line; std::getline(lines, line); ++count)
        EXPECT_LE(line.size(), testsupport::textModeOutput("\n").size() + 79) << line;
    // Empty output would pass the loop without a single check, so a minimum number of lines is
    // required.
    EXPECT_GT(count, 10u);
}

}  // namespace
