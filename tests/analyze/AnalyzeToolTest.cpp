// The analyze program as a user runs it over a directory of packages,
// also of packages that are not text and of a directory that is none.

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/Artifacts.h"
#include "tests/support/HardInputs.h"
#include "tests/support/Process.h"
#include "tests/support/TempDir.h"

#ifndef _WIN32
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#endif

namespace {

using testsupport::runProgram;
using testsupport::artifacts::kAnalyze;

class AnalyzeToolTest : public ::testing::Test {
protected:
    // top includes mid, mid includes low; half.h has no .cpp, so it is no
    // package unless named. The directories sub.h and side.cpp are no files:
    // sub.cpp and side.h have no partner, and the packages inside sub.h
    // belong to another directory.
    AnalyzeToolTest() {
        dir.write("top.h", "#include \"mid.h\"\n");
        dir.write("top.cpp", "#include \"top.h\"\n#include <vector>\n");
        dir.write("mid.h", "#include \"low.h\"\n");
        dir.write("mid.cpp", "");
        dir.write("low.h", "");
        dir.write("low.cpp", "");
        dir.write("half.h", "");
        dir.write("sub.cpp", "");
        dir.write("sub.h/deep.h", "");
        dir.write("sub.h/deep.cpp", "");
        dir.write("side.h", "");
        dir.write("side.cpp/notes.txt", "");
    }

    testsupport::TempDir dir;
};

TEST_F(AnalyzeToolTest, PrintsRootsCycleRootsAndEveryList) {
    const testsupport::ProcessResult result = runProgram(kAnalyze, {dir.path().string()});
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.out,
              "roots:\n  top\ncycle roots:\n"
              "direct dependencies of low:\n"
              "dependencies of low:\n"
              "direct dependencies of mid:\n  low\n"
              "dependencies of mid:\n  low\n"
              "direct dependencies of top:\n  mid\n"
              "dependencies of top:\n  low\n  mid\n");
    EXPECT_EQ(result.err, "");
}

// Named packages choose what is reported: they and what they reach. The
// analysis covers the directory's packages, so what they include is no
// missing name, and a package they do not reach cannot make them incomplete.
TEST_F(AnalyzeToolTest, NamedPackageIsReportedWithWhatItReaches) {
    dir.write("stray.h", "#include \"nowhere.h\"\n");
    dir.write("stray.cpp", "");
    const testsupport::ProcessResult result = runProgram(kAnalyze, {dir.path().string(), "mid"});
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.out,
              "roots:\n  mid\ncycle roots:\n"
              "direct dependencies of mid:\n  low\n"
              "dependencies of mid:\n  low\n"
              "direct dependencies of low:\n"
              "dependencies of low:\n");
    EXPECT_EQ(result.err, "");
}

TEST_F(AnalyzeToolTest, NamedPackageReachingAMissingNameIsReported) {
    dir.write("low.cpp", "#include \"gone.h\"\n");
    const testsupport::ProcessResult result = runProgram(kAnalyze, {dir.path().string(), "top"});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.out,
              "The package whose direct dependency(s) files can not be found in the directory: low\n"
              "Package missing:\ngone\n");
}

TEST_F(AnalyzeToolTest, EmptyDirectoryHasNoPackages) {
    const testsupport::TempDir empty;
    const testsupport::ProcessResult result = runProgram(kAnalyze, {empty.path().string()});
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.out, "roots:\ncycle roots:\n");
}

// A ladder of eight layers of two packages, each including both packages
// of the layer below: the lists of the top two layers hold 254 and 126
// names, with one copy per include path, the next 62.
std::string includeLine(const std::string& package) {
    return "#include \"" + package + ".h\"\n";
}

TEST(AnalyzeLadderTest, ListsTooLongAreLeftOutAndTheOthersPrinted) {
    testsupport::TempDir dir;
    const int layers = 8;
    for (int layer = 0; layer < layers; ++layer) {
        const std::string below = std::to_string(layer + 1);
        const std::string header = layer + 1 < layers ? includeLine("a" + below) + includeLine("b" + below) : "";
        for (const char* side : {"a", "b"}) {
            const std::string name = side + std::to_string(layer);
            dir.write(name + ".h", header);
            dir.write(name + ".cpp", "");
        }
    }
    const testsupport::ProcessResult result =
        runProgram(kAnalyze, {"--repeats", "--max-list-length", "100", dir.path().string()});
    EXPECT_EQ(result.exitCode, 2);
    std::string expectedErrors;
    for (const char* package : {"a0", "a1", "b0", "b1"}) {
        const bool top = package[1] == '0';
        expectedErrors += std::string("analyze: the dependency list of package \"") + package + "\" would hold " +
                          (top ? "254" : "126") + " names, more than the 100 a list may hold; left out\n";
    }
    EXPECT_EQ(result.err, testsupport::textModeOutput(expectedErrors));
    std::string headings;
    std::istringstream lines(result.out);
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("  ", 0) != 0)
            headings += line + "\n";
    }
    EXPECT_EQ(headings,
              "roots:\ncycle roots:\n"
              "dependencies of a2:\ndependencies of a3:\ndependencies of a4:\n"
              "dependencies of a5:\ndependencies of a6:\ndependencies of a7:\n"
              "dependencies of b2:\ndependencies of b3:\ndependencies of b4:\n"
              "dependencies of b5:\ndependencies of b6:\ndependencies of b7:\n");
}

TEST(BinaryFileTest, AnalyzeProgramTakesBinaryPackagesForPackagesWithoutIncludes) {
    testsupport::TempDir dir;
    dir.write("blob.h", testsupport::randomBytes(4096));
    dir.write("blob.cpp", std::string("\0\xff\0", 3));
    const testsupport::ProcessResult result = runProgram(kAnalyze, {dir.path().string()});
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.out, "roots:\n  blob\ncycle roots:\ndirect dependencies of blob:\ndependencies of blob:\n");
    EXPECT_EQ(result.err, "");
}

TEST(DirectoryForFileTest, AnalyzeProgramRefusesAFileForTheDirectory) {
    const testsupport::TempDir dir;
    const std::string file = dir.write("package.h", "").string();
    for (const std::string& directory : {file, (dir.path() / "absent").string(), std::string()}) {
        const testsupport::ProcessResult result = runProgram(kAnalyze, {directory});
        EXPECT_EQ(result.exitCode, 2) << directory;
        EXPECT_EQ(result.out, "") << directory;
        // The system's own words for the cause follow.
        EXPECT_EQ(result.err.rfind("analyze: cannot read directory " + directory + ": ", 0), 0U) << result.err;
    }
}

// A report that cannot be written is a request not answered, whatever the
// analysis found: a missing name's 1 and the help's 0 give way too.
TEST_F(AnalyzeToolTest, StandardOutputThatCannotBeWrittenExitsTwoNamingIt) {
    if (!testsupport::hasFullDevice())
        GTEST_SKIP() << "no /dev/full";
    const std::string directory = dir.path().string();
    const struct {
        const char* name;
        std::vector<std::string> arguments;
    } cases[] = {
        {"help", {"--help"}},
        {"version", {"--version"}},
        {"lists", {directory}},
        {"missing name", {directory, "top"}},
        {"json", {"--format", "json", directory}},
        {"html", {"--format", "html", directory}},
        {"tree summary", {"--tree", directory}},
        {"tree sarif", {"--tree", directory, "--format", "sarif"}},
    };
    for (const auto& [name, arguments] : cases) {
        const testsupport::ProcessResult result = testsupport::runProgramWritingToFullDevice(kAnalyze, arguments);
        EXPECT_EQ(result.exitCode, 2) << name;
        EXPECT_EQ(result.err, "analyze: cannot write standard output: No space left on device\n") << name;
    }
}

#ifndef _WIN32

// analyze's status when its standard output is a pipe whose reader has gone
// before it writes: it is ended by SIGPIPE, as grep and cat are, so that a
// pipeline such as `analyze ... | head` ends without a word.
int statusWithReaderGone(const std::vector<std::string>& arguments) {
    int ends[2];
    if (pipe(ends) != 0)
        return -1;
    close(ends[0]);
    const pid_t child = fork();
    if (child == 0) {
        // Whatever the test runner does with SIGPIPE, analyze starts as a
        // shell would start it.
        signal(SIGPIPE, SIG_DFL);
        dup2(ends[1], STDOUT_FILENO);
        std::vector<char*> argv{const_cast<char*>(kAnalyze)};
        for (const std::string& argument : arguments)
            argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(127);
    }
    close(ends[1]);
    int status = 0;
    waitpid(child, &status, 0);
    return status;
}

TEST_F(AnalyzeToolTest, APipeWhoseReaderHasGoneEndsItBySigpipe) {
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"--help"}, std::vector<std::string>{dir.path().string()},
          std::vector<std::string>{"--tree", dir.path().string(), "--format", "json"}}) {
        const int status = statusWithReaderGone(arguments);
        EXPECT_TRUE(WIFSIGNALED(status)) << testsupport::joined(arguments) << ": status " << status;
        EXPECT_EQ(WIFSIGNALED(status) ? WTERMSIG(status) : 0, SIGPIPE) << testsupport::joined(arguments);
    }
}

#endif

}  // namespace
