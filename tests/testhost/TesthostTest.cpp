// Runs the built testhost on the built plug-ins, as a user would.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/Artifacts.h"
#include "tests/support/Process.h"
#include "tests/support/TempDir.h"

namespace {

using testsupport::ProcessResult;
using Arguments = std::vector<std::string>;
using testsupport::joined;
namespace artifacts = testsupport::artifacts;

ProcessResult testhost(const Arguments& arguments) {
    return testsupport::runProgram(artifacts::kTesthost, arguments);
}

size_t countOf(const std::string& text, const std::string& part) {
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

// A working directory whose parent holds the tokenizer test's input file.
class TesthostTest : public ::testing::Test {
protected:
    void writeInputs(const std::string& content) { dir.write("TestInputs.txt", content); }
    std::string workdir() const { return (dir.path() / "work").string(); }

    testsupport::TempDir dir;

    void SetUp() override { dir.write("work/.keep", ""); }
};

TEST_F(TesthostTest, PassingRunExitsZero) {
    writeInputs("ab\nab\n@\n");
    const auto result = testhost({"--workdir", workdir(), artifacts::kTestPlugin});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(countOf(result.out, testsupport::textModeOutput("Passed/Failed:      1\n")), 1u) << result.out;
    EXPECT_EQ(result.err, "");
}

TEST_F(TesthostTest, FailingCaseExitsOne) {
    writeInputs("x\ny\n@\n");
    const auto result = testhost({"--workdir", workdir(), artifacts::kTestPlugin});
    EXPECT_EQ(result.exitCode, 1) << result.err;
    EXPECT_EQ(countOf(result.out, testsupport::textModeOutput("Passed/Failed:      0\n")), 1u) << result.out;
}

// In a directory of its own: no test input file was ever written there.
TEST(TesthostNoInputTest, NoCasesFailWithoutABlock) {
    const testsupport::TempDir dir;
    const std::string work = dir.write("work/.keep", "").parent_path().string();
    const auto result = testhost({"--workdir", work, artifacts::kTestPlugin});
    EXPECT_EQ(result.exitCode, 1) << result.err;
    EXPECT_EQ(result.out, testsupport::textModeOutput("0 passed, 1 failed\n"));
}

TEST_F(TesthostTest, RepeatRunsTheSameTestAgain) {
    writeInputs("ab\nab\n@\n");
    const auto result = testhost({"--repeat", "3", "--workdir", workdir(), artifacts::kTestPlugin});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(countOf(result.out, testsupport::textModeOutput("Passed/Failed:      1\n")), 3u) << result.out;
}

TEST_F(TesthostTest, RepeatWithAFailingCaseRunsEveryRepeatAndFails) {
    writeInputs("x\ny\n@\n");
    const auto result = testhost({"--repeat", "3", "--workdir", workdir(), artifacts::kTestPlugin});
    EXPECT_EQ(result.exitCode, 1) << result.err;
    EXPECT_EQ(countOf(result.out, testsupport::textModeOutput("Passed/Failed:      0\n")), 3u) << result.out;
}

TEST(TesthostRootlineTest, FindsCreateTestAndReportsTheStubsFailure) {
    const Arguments factories[] = {{}, {"--factory", "createTest"}};
    for (Arguments arguments : factories) {
        const std::string factory = joined(arguments);
        arguments.push_back(artifacts::kRootlinePlugin);
        const auto result = testhost(arguments);
        EXPECT_EQ(result.exitCode, 1) << factory << result.err;
        EXPECT_EQ(result.out, testsupport::textModeOutput("0 passed, 1 failed\n")) << factory;
        EXPECT_EQ(result.err, "") << factory;
    }
}

TEST(TesthostErrorTest, LoadFailuresExitTwoWithTheLibraryAndTheCause) {
    const testsupport::TempDir dir;
    const std::string missing = (dir.path() / "no-such-plugin.so").string();
    const std::string notALibrary = dir.write("not-a-library.so", "plain text").string();
    for (const std::string& library : {missing, notALibrary}) {
        const auto result = testhost({library});
        EXPECT_EQ(result.exitCode, 2) << library;
        EXPECT_NE(result.err.find("cannot load " + library + ": "), std::string::npos) << result.err;
        EXPECT_GT(result.err.size(), ("testhost: cannot load " + library + ": \n").size()) << "no loader message";
    }
}

TEST(TesthostErrorTest, MissingFactoryExitsTwoNamingIt) {
    const std::string rootline = artifacts::kRootlinePlugin;
    const auto result = testhost({"--factory", "create", rootline});
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_NE(result.err.find(rootline + " has no factory ITest::create (_ZN5ITest6createEv): "), std::string::npos)
        << result.err;
}

TEST(TesthostErrorTest, BadArgumentsExitTwoWithUsage) {
    const Arguments wrong[] = {{},
                               {"--repeat", "0", "x.so"},
                               {"--repeat", "two", "x.so"},
                               {"--bogus", "x.so"},
                               {"--timeout", "0", "x.so"},
                               {"--junit"}};
    for (const Arguments& arguments : wrong) {
        const auto result = testhost(arguments);
        EXPECT_EQ(result.exitCode, 2) << joined(arguments);
        EXPECT_NE(result.err.find("usage: testhost"), std::string::npos) << joined(arguments);
    }
}

TEST(TesthostErrorTest, HelpExplainsAndExitsZero) {
    const auto result = testhost({"--help"});
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.out.rfind("usage: testhost", 0), 0u) << result.out;
}

}  // namespace
