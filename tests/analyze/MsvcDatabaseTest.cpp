// analyze --tree with a compile database of cl and clang-cl, as a Windows
// build writes one: commands split by Windows's rules, cl's options, the
// INCLUDE folders, paths with backslashes (and on Windows with the drive of
// the build tree, Z: under Wine). The graph is the same on Linux and on
// Windows, and what clang-cl's /showIncludes lists agrees with it.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/analyze/AnalyzeProgram.h"

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

// A fresh folder of the build tree, removed with all in it when it goes.
class BuildTreeFolder {
public:
    explicit BuildTreeFolder(const std::string& name)
        : path_((fs::path(HARNESS_ARTIFACT_DRIVE HARNESS_TEST_BUILD_DIR) / name).make_preferred()) {
        fs::remove_all(path_);
        fs::create_directories(path_);
    }
    ~BuildTreeFolder() {
        std::error_code error;
        fs::remove_all(path_, error);
    }
    BuildTreeFolder(const BuildTreeFolder&) = delete;
    BuildTreeFolder& operator=(const BuildTreeFolder&) = delete;

    const fs::path& path() const { return path_; }
    // The path of `relative` below the folder as the system writes it.
    std::string native(const std::string& relative) const { return (path_ / relative).make_preferred().string(); }

private:
    fs::path path_;
};

// Sets an environment variable for as long as it lives.
class ScopedVariable {
public:
    ScopedVariable(const char* name, const std::string& value) : name_(name) {
        if (const char* old = std::getenv(name))  // NOLINT(concurrency-mt-unsafe): the test runs on one thread
            old_ = old;
        set(value.c_str());
    }
    ~ScopedVariable() { set(old_ ? old_->c_str() : nullptr); }
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

private:
    void set(const char* value) const {
#ifdef _WIN32
        _putenv_s(name_, value == nullptr ? "" : value);
#else
        if (value == nullptr)
            unsetenv(name_);  // NOLINT(concurrency-mt-unsafe): the test runs on one thread
        else
            setenv(name_, value, 1);  // NOLINT(concurrency-mt-unsafe): the test runs on one thread
#endif
    }

    const char* name_;
    std::optional<std::string> old_;
};

// One compilation of the tree: its source (named in "file" from the root
// or from "directory"), its "command" as a Windows build writes it, and what
// that command means to clang-cl, without the program.
struct Compilation {
    std::string file;
    bool absoluteFile;
    std::string command;
    std::vector<std::string> arguments;
};

// The tree: src/app/main.cpp is compiled by cl and finds its headers
// through /I, /external:I and INCLUDE (sdk/); src/lib/lib.cpp by clang-cl
// (its program in a folder with a space) with -imsvc and a forced include
// that lies in the working folder, build/. Headers without an entry search
// the folders of all entries.
const std::vector<std::pair<std::string, std::string>> kFiles = {
    {"include/Config.h", "#pragma once\n#include <platform.h>\n"},
    {"include/sub/util.h", "#pragma once\n"},
    {"sdk/platform.h", "#pragma once\n"},
    {"external/ext.h", "#pragma once\n#include \"sub/util.h\"\n"},
    {"msvc/m.h", "#pragma once\n"},
    {"build/prelude.h", "#pragma once\n"},
    {"src/app/main.cpp", "#include \"Config.h\"\n#include \"sub/util.h\"\n#include <ext.h>\n"},
    {"src/lib/lib.h", "#pragma once\n#include <Config.h>\n"},
    {"src/lib/lib.cpp", "#include \"lib.h\"\n#include <m.h>\n"},
};
const std::vector<Compilation> kCompilations = {
    {"src/app/main.cpp",
     false,
     R"(cl.exe /nologo /TP /DWIN32 "/DNAME=a b" -I..\include /external:I ..\external /std:c++17 /c ..\src\app\main.cpp)",
     {"/nologo", "/TP", "/DWIN32", "/DNAME=a b", "-I..\\include", "/external:I", "..\\external", "/std:c++17", "/c",
      "..\\src\\app\\main.cpp"}},
    {"src/lib/lib.cpp",
     true,
     R"("C:\Program Files\LLVM\bin\clang-cl.exe" /nologo -imsvc ..\msvc /I"..\include" /FIprelude.h -c ..\src\lib\lib.cpp)",
     {"/nologo", "-imsvc", "..\\msvc", "/I..\\include", "/FIprelude.h", "-c", "..\\src\\lib\\lib.cpp"}},
};

// Each include of the graph as "from -> to", sorted.
const std::set<std::string> kEdges = {
    "external/ext.h -> include/sub/util.h",
    "include/Config.h -> sdk/platform.h",
    "src/app/main.cpp -> external/ext.h",
    "src/app/main.cpp -> include/Config.h",
    "src/app/main.cpp -> include/sub/util.h",
    "src/lib/lib.cpp -> build/prelude.h",
    "src/lib/lib.cpp -> msvc/m.h",
    "src/lib/lib.cpp -> src/lib/lib.h",
    "src/lib/lib.h -> include/Config.h",
};

class MsvcDatabaseTest : public ::testing::Test {
protected:
    MsvcDatabaseTest()
        : tree_(std::string("msvc-tree-") + ::testing::UnitTest::GetInstance()->current_test_info()->name()) {
        for (const auto& [name, content] : kFiles) {
            fs::create_directories((tree_.path() / name).parent_path());
            std::ofstream(tree_.path() / name, std::ios::binary) << content;
        }
    }

    // The database: "directory" the build folder and an absolute "file" as
    // the system names them, a relative "file" in Windows form.
    std::string writeDatabase() const {
        Json database = Json::array();
        for (const Compilation& compilation : kCompilations) {
            std::string file = compilation.absoluteFile ? tree_.native(compilation.file) : "..\\" + compilation.file;
            if (!compilation.absoluteFile)
                std::replace(file.begin(), file.end(), '/', '\\');
            database.push_back(
                {{"directory", tree_.native("build")}, {"file", file}, {"command", compilation.command}});
        }
        std::string path = tree_.native("build/compile_commands.json");
        std::ofstream(path, std::ios::binary) << database.dump(2);
        return path;
    }

    // analyze's graph of the tree, file by file, as its edges; --no-ignore,
    // since the tree is in the build folder, which git ignores.
    std::set<std::string> analyzedEdges() const {
        const ScopedVariable include("INCLUDE", tree_.native("sdk"));
        const testsupport::ProcessResult analysis = testsupport::runProgram(
            testsupport::artifacts::kAnalyze, {"--tree", tree_.path().string(), "--no-ignore", "--compile-commands",
                                               writeDatabase(), "--granularity", "file", "--format", "json"});
        EXPECT_EQ(analysis.exitCode, 0) << analysis.err;
        EXPECT_EQ(analysis.err, "");
        const Json graph = Json::parse(analysis.out);
        std::set<std::string> edges;
        for (const Json& node : graph["nodes"]) {
            for (const Json& to : node["direct"])
                edges.insert(node["name"].get<std::string>() + " -> " + to.get<std::string>());
        }
        return edges;
    }

    BuildTreeFolder tree_;
};

TEST_F(MsvcDatabaseTest, GivesTheSameGraphOnEverySystem) {
    EXPECT_EQ(analyzedEdges(), kEdges);
}

#ifndef _WIN32
// The clang-cl on the path, or "" where there is none.
std::string clangCl() {
    const testsupport::ProcessResult found =
        testsupport::runProcess("for name in clang-cl clang-cl-14; do command -v $name && break; done");
    return found.out.substr(0, found.out.find('\n'));
}

// The files /showIncludes lists, each with its includer, as "from -> to"
// relative to the root: each line's depth is its count of spaces.
std::set<std::string> shownIncludes(const std::string& output, const fs::path& folder, const fs::path& root,
                                    const std::string& source) {
    constexpr std::string_view kNote = "Note: including file:";
    std::set<std::string> edges;
    std::vector<std::string> includers{source};
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);) {
        if (line.compare(0, kNote.size(), kNote) != 0)
            continue;
        const std::size_t start = line.find_first_not_of(' ', kNote.size());
        const std::size_t depth = start - kNote.size();
        const std::string file =
            (folder / line.substr(start)).lexically_normal().lexically_relative(root).generic_string();
        includers.resize(depth);
        edges.insert(includers.back() + " -> " + file);
        includers.push_back(file);
    }
    return edges;
}

// What clang-cl reads for each compilation is what analyze finds: each
// include it lists (the first of a file; #pragma once keeps it from the
// others) is an include of the graph, and it reaches what the graph does.
TEST_F(MsvcDatabaseTest, AgreesWithClangClsShowIncludes) {
    const std::string compiler = clangCl();
    if (compiler.empty())
        GTEST_SKIP() << "no clang-cl";
    const std::set<std::string> analyzed = analyzedEdges();
    std::map<std::string, std::vector<std::string>> graph;
    for (const std::string& edge : analyzed)
        graph[edge.substr(0, edge.find(" -> "))].push_back(edge.substr(edge.find(" -> ") + 4));
    const fs::path build = tree_.path() / "build";
    for (const Compilation& compilation : kCompilations) {
        std::string command = "cd " + testsupport::shellQuote(build.string()) +
                              " && INCLUDE=" + testsupport::shellQuote((tree_.path() / "sdk").string()) + " " +
                              compiler + " --target=x86_64-pc-windows-msvc /showIncludes /Zs";
        for (std::string argument : compilation.arguments) {
            std::replace(argument.begin(), argument.end(), '\\', '/');  // clang-cl here reads '/' only
            command += " " + testsupport::shellQuote(argument);
        }
        const testsupport::ProcessResult shown = testsupport::runProcess(command);
        ASSERT_EQ(shown.exitCode, 0) << command << "\n" << shown.out << shown.err;
        const std::set<std::string> edges = shownIncludes(shown.out, build, tree_.path(), compilation.file);
        std::set<std::string> reached;
        for (const std::string& edge : edges) {
            EXPECT_EQ(analyzed.count(edge), 1U) << edge;
            reached.insert(edge.substr(edge.find(" -> ") + 4));
        }
        EXPECT_GE(reached.size(), 3U) << shown.out;
        std::set<std::string> graphReached = analyzetool::reachableIn(graph, compilation.file);
        graphReached.erase(compilation.file);
        EXPECT_EQ(reached, graphReached) << compilation.file;
    }
}
#endif

}  // namespace
