// analyze --tree on input it must name: a file that cannot be read, and
// compile database entries it leaves out or cannot use, each on standard
// error with the exit status that says so.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "tests/support/Artifacts.h"
#include "tests/support/Process.h"
#include "tests/support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using testsupport::runProgram;
using testsupport::artifacts::kAnalyze;

#ifndef _WIN32

// Reading /proc/self/mem from its start fails for every user, root too.
TEST(TreeInputTest, AFileThatCannotBeReadIsNamedAndExitsOne) {
    if (!fs::exists("/proc/self/mem"))
        GTEST_SKIP() << "no /proc here";
    const testsupport::TempDir tree;
    fs::create_symlink("/proc/self/mem", tree.path() / "memory.h");
    tree.write("a.cpp", "#include \"b.h\"\n");
    tree.write("b.h", "");
    const testsupport::ProcessResult result = runProgram(kAnalyze, {"--tree", tree.path().string()});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.err,
              "analyze: cannot read memory.h: " + std::error_code(EIO, std::generic_category()).message() + "\n");
    EXPECT_NE(result.out.find("includes: 1\n"), std::string::npos) << result.out;
}

// Windows names no file with '<' or '>'. A file of the tree literally named
// <stdio.h> is no external name: a.h's <stdio.h>, found in no folder, is
// the external one, so there is no cycle; the file's node is ./<stdio.h>,
// and a question may name it by either (a step names its file by its path).
TEST(TreeInputTest, AFileNamedLikeAnExternalNameIsItsOwnNode) {
    const testsupport::TempDir tree;
    tree.write("<stdio.h>", "#include \"a.h\"\n");
    tree.write("a.h", "#include <stdio.h>\n");
    tree.write("b.cpp", "#include \"<stdio.h>\"\n");
    fs::create_directory(tree.path() / "inc");
    const std::vector<std::string> run{
        "--tree", tree.path().string(), "-I", (tree.path() / "inc").string(), "--granularity", "file"};
    const auto withRun = [&run](std::vector<std::string> arguments) {
        arguments.insert(arguments.begin(), run.begin(), run.end());
        return runProgram(kAnalyze, arguments);
    };
    const testsupport::ProcessResult cycles = withRun({"--fail-on-cycles", "--cycles"});
    EXPECT_EQ(cycles.exitCode, 0) << cycles.err;
    EXPECT_EQ(cycles.out, "");
    const testsupport::ProcessResult why = withRun({"--why", "b.cpp", "<stdio.h>"});
    EXPECT_EQ(why.out, "b.cpp:1: includes ./<stdio.h>\n<stdio.h>:1: includes a.h\na.h:1: includes <stdio.h>\n");
    const testsupport::ProcessResult affected = withRun({"--affected-by", "./<stdio.h>"});
    EXPECT_EQ(affected.out, "affected:\n  ./<stdio.h>\n  b.cpp\nsource files:\n  b.cpp\n");
}

#endif

// With no search folder and no compile database, ROOT is the one -I
// folder, as g++ -M -I ROOT finds: includes written from the top of the
// tree resolve. Any folder given takes its place.
TEST(TreeInputTest, WithoutAnySearchFolderTheRootIsOne) {
    const testsupport::TempDir tree;
    tree.write("src/app/main.cpp", "#include \"lib/config.h\"\n#include <lib/util.h>\n#include <vector>\n");
    tree.write("lib/config.h", "");
    tree.write("lib/util.h", "");
    const testsupport::ProcessResult alone =
        runProgram(kAnalyze, {"--tree", tree.path().string(), "--granularity", "file"});
    EXPECT_EQ(alone.exitCode, 0) << alone.err;
    EXPECT_NE(alone.out.find("nodes: 4 (1 external)\nincludes: 3\ncycles: 0\nmissing includes: 0\n"), std::string::npos)
        << alone.out;
    const testsupport::ProcessResult withFolder = runProgram(
        kAnalyze, {"--tree", tree.path().string(), "--granularity", "file", "-I", (tree.path() / "src").string()});
    EXPECT_NE(withFolder.out.find("nodes: 5 (2 external)\nincludes: 2\ncycles: 0\nmissing includes: 1\n"),
              std::string::npos)
        << withFolder.out;
}

class CompileDatabaseInputTest : public ::testing::Test {
protected:
    std::string at(const std::string& relative) const { return (tree_.path() / relative).generic_string(); }
    std::string database(const std::string& entries) const {
        return tree_.write("compile_commands.json", entries).generic_string();
    }
    testsupport::ProcessResult run() const {
        return runProgram(kAnalyze, {"--tree", tree_.path().string(), "--compile-commands", at("")});
    }

    testsupport::TempDir tree_;
};

TEST_F(CompileDatabaseInputTest, AnEntryWhoseFileIsNotThereIsNamedAndTheRestIsUsed) {
    tree_.write("src/a.cpp", "#include <x.h>\n");
    tree_.write("inc/x.h", "");
    const std::string file = database(R"([
        {"directory": ")" + at("src") +
                                      R"(", "file": "a.cpp", "arguments": ["g++", "-I../inc"]},
        {"directory": ")" + at("src") +
                                      R"(", "file": "gone.cpp", "arguments": ["g++"]}])");
    const testsupport::ProcessResult result = run();
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.err, "analyze: " + file + ": entry for " + at("src/gone.cpp") +
                              " left out: " + std::error_code(ENOENT, std::generic_category()).message() + "\n");
    EXPECT_NE(result.out.find("nodes: 2 (0 external)\nincludes: 1\n"), std::string::npos) << result.out;
}

TEST_F(CompileDatabaseInputTest, ACommandThatCannotBeSplitIsBadInputNamingTheEntry) {
    tree_.write("src/a.cpp", "");
    const std::string file =
        database(R"([{"directory": ")" + at("src") + R"(", "file": "a.cpp", "command": "g++ -I'inc"}])");
    const testsupport::ProcessResult result = run();
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, "analyze: " + file + ": entry for " + at("src/a.cpp") +
                              ": \"command\" cannot be split: a quote is not closed\n");
}

}  // namespace
