// analyze --tree on input it must name: a file that cannot be read, and
// compile database entries it leaves out or cannot use, each on standard
// error with the exit status that says so.

#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>
#include <system_error>
#include <utility>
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

// Two headers that include each other, a cycle, at `folder` of `tree`.
void writeCycle(const testsupport::TempDir& tree, const std::string& folder) {
    tree.write(folder + "/x.h", "#include \"y.h\"\n");
    tree.write(folder + "/y.h", "#include \"x.h\"\n");
}

// The summary's counts of files and cycles.
std::string countsOf(const testsupport::ProcessResult& result) {
    const std::size_t files = result.out.find("files: ");
    const std::size_t cycles = result.out.find("cycles: ");
    if (files == std::string::npos || cycles == std::string::npos)
        return result.out + result.err;
    return result.out.substr(files, result.out.find('\n', files) - files) + ", " +
           result.out.substr(cycles, result.out.find('\n', cycles) - cycles);
}

// A skipped folder is not entered and a skipped file not read: what they
// hold makes no cycle, and they count as no file.
TEST(TreeInputTest, WhatSkipMatchesIsNotScannedAtAll) {
    const testsupport::TempDir tree;
    tree.write("src/a.cpp", "#include \"b.h\"\n");
    tree.write("src/b.h", "");
    writeCycle(tree, "build/gen");
    writeCycle(tree, "src/gen");
    tree.write("src/c.gen.h", "#include \"c.gen.h\"\n");
    const std::string root = tree.path().string();
    EXPECT_EQ(countsOf(runProgram(kAnalyze, {"--tree", root, "--granularity", "file"})), "files: 7, cycles: 3");
    EXPECT_EQ(countsOf(runProgram(kAnalyze, {"--tree", root, "--granularity", "file", "--skip", "build"})),
              "files: 5, cycles: 2");
    EXPECT_EQ(countsOf(runProgram(kAnalyze, {"--tree", root, "--granularity", "file", "--skip", "build", "--skip",
                                             "**/gen", "--skip", "**/*.gen.h"})),
              "files: 2, cycles: 0");
}

#ifndef _WIN32

// A work tree made by hand (git itself need not be there), ROOT a folder
// below its top: its .gitignore names paths from the top.
TEST(TreeInputTest, WhatGitIgnoresIsSkippedUnlessNoIgnore) {
    const testsupport::TempDir top;
    top.write(".git/HEAD", "ref: refs/heads/main\n");
    fs::create_directories(top.path() / ".git" / "objects");
    fs::create_directories(top.path() / ".git" / "refs");
    top.write(".gitignore", "/project/out/\n*.tmp.h\n");
    top.write("project/src/a.cpp", "#include \"b.h\"\n");
    top.write("project/src/b.h", "");
    top.write("project/src/c.tmp.h", "#include \"c.tmp.h\"\n");
    writeCycle(top, "project/out");
    writeCycle(top, "project/kept");
    const std::string root = (top.path() / "project").string();
    EXPECT_EQ(countsOf(runProgram(kAnalyze, {"--tree", root, "--granularity", "file"})), "files: 4, cycles: 1");
    EXPECT_EQ(countsOf(runProgram(kAnalyze, {"--tree", root, "--granularity", "file", "--no-ignore"})),
              "files: 7, cycles: 3");
}

#endif

class CompileDatabaseInputTest : public ::testing::Test {
protected:
    std::string at(const std::string& relative) const { return (tree_.path() / relative).generic_string(); }
    std::string database(const std::string& entries) const {
        return tree_.write("compile_commands.json", entries).generic_string();
    }
    testsupport::ProcessResult run(const std::vector<std::string>& arguments = {}) const {
        std::vector<std::string> all{"--tree", tree_.path().string(), "--compile-commands", at("")};
        all.insert(all.end(), arguments.begin(), arguments.end());
        return runProgram(kAnalyze, all);
    }

    // The source files that --affected-by `path` names.
    std::set<std::string> sourcesAffectedBy(const std::string& path) const {
        const testsupport::ProcessResult result = run({"--affected-by", path});
        EXPECT_EQ(result.exitCode, 0) << result.err;
        const std::size_t list = result.out.find("source files:\n");
        std::set<std::string> sources;
        std::istringstream lines(list == std::string::npos ? "" : result.out.substr(list + 14));
        for (std::string line; std::getline(lines, line);)
            sources.insert(line.substr(2));
        return sources;
    }

    // What the compiler says: for each compilation, in its folder, the files
    // of the tree that g++ -MM reads for the source, relative to the root;
    // each must make --affected-by name the source.
    void expectEveryHeaderTheCompilerReadsAffectsItsSource(
        const std::vector<std::pair<std::string, std::string>>& compilations) const {
#ifdef _WIN32
        static_cast<void>(compilations);
        GTEST_SKIP() << "g++ runs on the build machine only";
#else
        for (const auto& [source, options] : compilations) {
            const fs::path folder = tree_.path() / fs::path(source).parent_path();
            const testsupport::ProcessResult compiler =
                testsupport::runProcess("cd " + testsupport::shellQuote(folder.string()) + " && g++ -MM " + options +
                                        " " + testsupport::shellQuote(at(source)));
            ASSERT_EQ(compiler.exitCode, 0) << compiler.err;
            std::istringstream words(compiler.out);
            std::size_t headers = 0;
            for (std::string word; words >> word;) {
                if (word == "\\" || word.back() == ':')
                    continue;
                const std::string path =
                    (folder / word).lexically_normal().lexically_relative(tree_.path()).generic_string();
                if (path == source)
                    continue;
                ++headers;
                EXPECT_EQ(sourcesAffectedBy(path).count(source), 1U) << source << " reads " << path;
            }
            EXPECT_NE(headers, 0U) << compiler.out;
        }
#endif
    }

    testsupport::TempDir tree_;
};

// a/dup.cpp is compiled twice, with x1 and with x2: a change of either
// x1/cfg.h or x2/cfg.h rebuilds it.
TEST_F(CompileDatabaseInputTest, EveryEntryOfAFileCounts) {
    tree_.write("a/dup.cpp", "#include <cfg.h>\n");
    tree_.write("x1/cfg.h", "");
    tree_.write("x2/cfg.h", "");
    database(R"([
        {"directory": ")" +
             at("a") + R"(", "file": "dup.cpp", "arguments": ["g++", "-I../x1", "-c", "dup.cpp"]},
        {"directory": ")" +
             at("a") + R"(", "file": "dup.cpp", "arguments": ["g++", "-I../x2", "-c", "dup.cpp"]}])");
    const testsupport::ProcessResult why = run({"--granularity", "file", "--why", "a/dup.cpp", "x2/cfg.h"});
    EXPECT_EQ(why.out, "a/dup.cpp:1: includes x2/cfg.h\n") << why.err;
    EXPECT_EQ(sourcesAffectedBy("x1/cfg.h"), std::set<std::string>{"a/dup.cpp"});
    EXPECT_EQ(sourcesAffectedBy("x2/cfg.h"), std::set<std::string>{"a/dup.cpp"});
    expectEveryHeaderTheCompilerReadsAffectsItsSource({{"a/dup.cpp", "-I../x1"}, {"a/dup.cpp", "-I../x2"}});
}

// src/h.h has no entry: a.cpp compiles it with one/, b.cpp with two/, so its
// <x.h> is both one/x.h and two/x.h, and through each what that includes.
// The -include of a.cpp's compilation is a.cpp's own, not h.h's.
TEST_F(CompileDatabaseInputTest, AHeaderIsResolvedWithEachIncludersFolders) {
    tree_.write("src/a.cpp", "#include \"h.h\"\n");
    tree_.write("src/b.cpp", "#include \"h.h\"\n");
    tree_.write("src/h.h", "#include <x.h>\n");
    tree_.write("one/x.h", "#include <y.h>\n");
    tree_.write("one/y.h", "");
    tree_.write("two/x.h", "#include <y.h>\n");
    tree_.write("two/y.h", "");
    tree_.write("src/forced.h", "");
    database(R"([
        {"directory": ")" +
             at("src") + R"(", "file": "a.cpp", "arguments": ["g++", "-I../one", "-include", "forced.h"]},
        {"directory": ")" +
             at("src") + R"(", "file": "b.cpp", "arguments": ["g++", "-I../two"]}])");
    const testsupport::ProcessResult edges = run({"--granularity", "file", "--format", "json"});
    ASSERT_EQ(edges.exitCode, 0) << edges.err;
    const nlohmann::json graph = nlohmann::json::parse(edges.out);
    std::set<std::string> steps;
    for (const auto& edge : graph.at("edges"))
        steps.insert(edge.at("from").get<std::string>() + " " + std::to_string(edge.at("line").get<int>()) + " " +
                     edge.at("to").get<std::string>());
    EXPECT_EQ(steps, (std::set<std::string>{"one/x.h 1 one/y.h", "src/a.cpp 0 src/forced.h", "src/a.cpp 1 src/h.h",
                                            "src/b.cpp 1 src/h.h", "src/h.h 1 one/x.h", "src/h.h 1 two/x.h",
                                            "two/x.h 1 two/y.h"}));
    EXPECT_EQ(sourcesAffectedBy("two/y.h").count("src/b.cpp"), 1U);
    expectEveryHeaderTheCompilerReadsAffectsItsSource(
        {{"src/a.cpp", "-I../one -include forced.h"}, {"src/b.cpp", "-I../two"}});
}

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
    EXPECT_EQ(result.err,
              testsupport::textModeOutput("analyze: " + file + ": entry for " + at("src/gone.cpp") + " left out: " +
                                          std::error_code(ENOENT, std::generic_category()).message() + "\n"));
    EXPECT_NE(result.out.find("nodes: 2 (0 external)\nincludes: 1\n"), std::string::npos) << result.out;
}

TEST_F(CompileDatabaseInputTest, ACommandThatCannotBeSplitIsBadInputNamingTheEntry) {
    tree_.write("src/a.cpp", "");
    const std::string file =
        database(R"([{"directory": ")" + at("src") + R"(", "file": "a.cpp", "command": "g++ -I'inc"}])");
    const testsupport::ProcessResult result = run();
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, testsupport::textModeOutput("analyze: " + file + ": entry for " + at("src/a.cpp") +
                                                      ": \"command\" cannot be split: a quote is not closed\n"));
}

}  // namespace
