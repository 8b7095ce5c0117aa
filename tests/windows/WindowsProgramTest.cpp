// The Windows programs run as a Windows user runs them: cmd.exe starts
// testhost.exe in a working directory, testhost loads test.dll with
// LoadLibrary, and the plug-in opens "..\TestInputs.txt" through the C
// runtime's own text mode. Console output keeps the runtime's CR LF line
// ends; every expectation below is written in the Linux form and converted
// with textModeOutput, so the two forms stay side by side.

#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "interfaces/ResultBlock.h"
#include "tests/support/Artifacts.h"
#include "tests/support/CaseName.h"
#include "tests/support/Process.h"
#include "tests/support/TempDir.h"
#include "tests/support/TesthostOutput.h"

namespace {

using testsupport::runProgram;
using testsupport::textModeOutput;
using testsupport::withPlainStatusLines;
namespace artifacts = testsupport::artifacts;

// What testhost prints after the one library `library`'s output when it
// failed for `reason`: its status line and the list of failures.
std::string failedReport(const std::string& library, const std::string& cases, const std::string& reason,
                         const std::string& failedCases = "") {
    return "[1/1 Failed (" + cases + ")]\nThe following libraries did not pass:\n  1 - " + library + ": " + reason +
           "\n" + failedCases;
}

TEST(PilotrunOnWindowsTest, EndsItsLineWithCrLf) {
    const auto result = runProgram(artifacts::kPilotrun);
    EXPECT_EQ(result.exitCode, 0);
    // "hello\n" on Linux; the text-mode stdout writes the line end as CR LF.
    EXPECT_EQ(result.out, "hello\r\n");
    EXPECT_EQ(result.out, textModeOutput("hello\n"));
    EXPECT_EQ(result.err, "");
}

struct InputFileCase {
    const char* name;
    const char* fileBytes;  // null: there is no TestInputs.txt
    int exitCode;
    std::string blocks;  // Linux form, with testhost's report (status lines made plain) and summary line
};

void PrintTo(const InputFileCase& c, std::ostream* out) {
    *out << c.name;
}

const std::string kMixedBlocks =
    resultblock::text(true, "a(b)", "a(b)", "a(b)") + resultblock::text(false, "x", "x", "y");

const std::string kMixedFailure =
    kMixedBlocks +
    failedReport(artifacts::kTestPlugin, "1 of 2 cases", "run() returned false", "      failed case: x\n") +
    "1 passed, 1 failed\n";

class ParentInputFileTest : public ::testing::TestWithParam<InputFileCase> {};

// The file sits in the parent of testhost's working directory; no option
// tells testhost where, so the plug-in's own relative path finds it.
TEST_P(ParentInputFileTest, RunsEveryCaseOfTheFile) {
    const testsupport::TempDir dir;
    if (GetParam().fileBytes != nullptr)
        dir.write("TestInputs.txt", GetParam().fileBytes);
    dir.write("work/.keep", "");
    const testsupport::ScopedWorkingDirectory inWork(dir.path() / "work");
    const auto result = runProgram(artifacts::kTesthost, {artifacts::kTestPlugin});
    EXPECT_EQ(result.exitCode, GetParam().exitCode) << result.err;
    EXPECT_EQ(withPlainStatusLines(result.out), textModeOutput(GetParam().blocks));
    if (GetParam().fileBytes != nullptr) {
        EXPECT_EQ(result.err, "");
    } else {
        // The plug-in says why it has no cases, with the path it tried.
        EXPECT_EQ(result.err.rfind("test: cannot open the test input file ..\\TestInputs.txt (", 0), 0u) << result.err;
        EXPECT_NE(result.err.find("TestInputs.txt): No such file or directory\r\n"), std::string::npos) << result.err;
    }
}

INSTANTIATE_TEST_SUITE_P(LineEnds, ParentInputFileTest,
                         ::testing::Values(InputFileCase{"lf", "a(b)\na(b)\nx\ny\n@\n", 1, kMixedFailure},
                                           InputFileCase{"crlf", "a(b)\r\na(b)\r\nx\r\ny\r\n@\r\n", 1, kMixedFailure},
                                           InputFileCase{"crlfAllPassing", "a(b)\r\na(b)\r\n@\r\nignored\r\n", 0,
                                                         resultblock::text(true, "a(b)", "a(b)", "a(b)") +
                                                             "[1/1 Passed]\n1 passed, 0 failed\n"},
                                           InputFileCase{"noFile", nullptr, 1,
                                                         failedReport(artifacts::kTestPlugin, "1 of 1 case",
                                                                      "run() returned false") +
                                                             "0 passed, 1 failed\n"}),
                         testsupport::caseName<InputFileCase>);

TEST(RootlineOnWindowsTest, CreateTestMakesTheStubThatFailsSilently) {
    const auto result = runProgram(artifacts::kTesthost, {"--factory", "createTest", artifacts::kRootlinePlugin});
    EXPECT_EQ(result.exitCode, 1) << result.err;
    EXPECT_EQ(withPlainStatusLines(result.out),
              textModeOutput(failedReport(artifacts::kRootlinePlugin, "1 of 1 case", "run() returned false") +
                             "0 passed, 1 failed\n"));
    EXPECT_EQ(result.err, "");
}

// The shipped sample, read by the plug-in from a directory just below the
// project root, passes every case; each block then shows the anticipated
// output as the generated one.
TEST(ShippedSampleOnWindowsTest, EveryCasePasses) {
    const std::filesystem::path root = HARNESS_ARTIFACT_DRIVE HARNESS_SOURCE_DIR;
    // The sample is part of the repository: not reading it means the path
    // from the build to the sources is broken, which must fail.
    const std::string sample = testsupport::readFile(root / "TestInputs.txt");
    ASSERT_FALSE(sample.empty()) << "cannot read " << (root / "TestInputs.txt").string();
    std::vector<std::string> lines;
    std::istringstream in(sample);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line == "@")
            break;
        lines.push_back(line);
    }
    ASSERT_FALSE(lines.empty()) << "the sample holds no case";
    ASSERT_EQ(lines.size() % 2, 0u) << "the sample's last input has no anticipated output";
    std::string blocks;
    for (std::size_t i = 0; i < lines.size(); i += 2)
        blocks += resultblock::text(true, lines[i], lines[i + 1], lines[i + 1]);
    blocks += "[1/1 Passed]\n" + std::to_string(lines.size() / 2) + " passed, 0 failed\n";

    const testsupport::ScopedWorkingDirectory belowRoot(root / "tests");
    const auto result = runProgram(artifacts::kTesthost, {artifacts::kTestPlugin});
    EXPECT_EQ(result.exitCode, 0) << result.out << result.err;
    EXPECT_EQ(withPlainStatusLines(result.out), textModeOutput(blocks));
}

}  // namespace
