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

// The files of a tree written below `tree`.
void writeTree(const BuildTreeFolder& tree, const std::vector<std::pair<std::string, std::string>>& files) {
    for (const auto& [name, content] : files) {
        fs::create_directories((tree.path() / name).parent_path());
        std::ofstream(tree.path() / name, std::ios::binary) << content;
    }
}

// The database of `compilations` in build/: "directory" the build folder
// and an absolute "file" as the system names them, a relative "file" in
// Windows form.
std::string writeDatabase(const BuildTreeFolder& tree, const std::vector<Compilation>& compilations) {
    Json database = Json::array();
    for (const Compilation& compilation : compilations) {
        std::string file = compilation.absoluteFile ? tree.native(compilation.file) : "..\\" + compilation.file;
        if (!compilation.absoluteFile)
            std::replace(file.begin(), file.end(), '/', '\\');
        database.push_back({{"directory", tree.native("build")}, {"file", file}, {"command", compilation.command}});
    }
    std::string path = tree.native("build/compile_commands.json");
    std::ofstream(path, std::ios::binary) << database.dump(2);
    return path;
}

std::string currentTestName() {
    return ::testing::UnitTest::GetInstance()->current_test_info()->name();
}

class MsvcDatabaseTest : public ::testing::Test {
protected:
    MsvcDatabaseTest() : tree_("msvc-tree-" + currentTestName()) { writeTree(tree_, kFiles); }

    std::string writeDatabase() const { return ::writeDatabase(tree_, kCompilations); }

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

// What each source of the exact tree but src/case.cpp holds.
constexpr const char* kExactSource =
    "#include \"Config.h\"\n#include <ext.h>\n#ifdef WITH_FEATURE\n#include \"feature.h\"\n#endif\n"
    "#ifdef __cplusplus\n#include \"cxx.h\"\n#else\n#include \"c.h\"\n#endif\n#include <platform.h>\n";

// src/stack.cpp and src/stack2.cpp reach lib/deep/inner.h through
// lib/outer.h; inner.h's quoted includes are in neither its folder nor any
// /I: cl finds them in the folders of the files that include it, the
// nearest first (lib/local.h, not src/local.h; src/srconly.h). lib/shared.h
// finds near.h beside the source that includes it, src/a's or src/b's.
constexpr const char* kStackSource = "#include \"..\\lib\\outer.h\"\n";

// A tree whose includes hang on what cl and clang-cl predefine and on the
// command: _WIN64 and _MSC_VER, a /D that a later /U takes back, /TP
// making a .c file C++, /std:, /FI, /external:I and INCLUDE, includes written
// with '\'; a header that __has_include finds and no unit opens, which
// /showIncludes does not list (clang's -M would). src/case.cpp names its folder and headers in other cases, as
// only Windows finds them. clang-cl finds <stddef.h> among its own headers,
// before INCLUDE's.
const std::vector<std::pair<std::string, std::string>> kExactFiles = {
    {"include/Config.h",
     "#pragma once\n#if defined(_WIN64) && _MSC_VER >= 1920\n#include \"sub\\win64.h\"\n#else\n"
     "#include \"sub\\other.h\"\n#endif\n"},
    {"include/sub/win64.h", "#pragma once\n"},
    {"include/sub/other.h", "#pragma once\n"},
    {"include/feature.h", "#pragma once\n"},
    {"include/cxx.h",
     "#pragma once\n#if _MSVC_LANG >= 201703L\n#include \"cxx17.h\"\n#endif\n"
     "#if __has_include(\"cxx23.h\") && _MSVC_LANG > 202002L\n#include \"cxx23.h\"\n#endif\n"},
    {"include/cxx17.h", "#pragma once\n"},
    {"include/cxx23.h", "#pragma once\n"},
    {"include/c.h", "#pragma once\n#include <stddef.h>\n"},
    {"sdk/stddef.h", "#pragma once\n"},
    {"include/Case/Deep.h", "#pragma once\n"},
    {"ext/ext.h", "#pragma once\n#if _MSC_VER >= 1930\n#include \"vs2022.h\"\n#else\n#include \"vs2019.h\"\n#endif\n"},
    {"ext/vs2022.h", "#pragma once\n"},
    {"ext/vs2019.h", "#pragma once\n"},
    {"sdk/platform.h", "#pragma once\n"},
    {"build/prelude.h", "#pragma once\n"},
    {"src/app.cpp", kExactSource},
    {"src/tool.c", kExactSource},
    {"src/tool17.cpp", kExactSource},
    {"src/both.c", kExactSource},
    {"src/case.cpp", "#include \"CASE\\deep.H\"\n#include <EXT.h>\n"},
    {"src/stack.cpp", kStackSource},
    {"src/stack2.cpp", kStackSource},
    {"lib/outer.h", "#pragma once\n#include \"deep\\inner.h\"\n"},
    {"lib/deep/inner.h", "#pragma once\n#include \"local.h\"\n#include \"srconly.h\"\n"},
    {"lib/local.h", "#pragma once\n"},
    {"src/local.h", "#pragma once\n"},
    {"src/srconly.h", "#pragma once\n"},
    {"src/a/one.cpp", "#include \"..\\..\\lib\\shared.h\"\n"},
    {"src/b/two.cpp", "#include \"..\\..\\lib\\shared.h\"\n"},
    {"lib/shared.h", "#pragma once\n#include \"near.h\"\n"},
    {"src/a/near.h", "#pragma once\n"},
    {"src/b/near.h", "#pragma once\n"},
};

// The compilations of the exact tree, and what each opens with the default
// --msvc-version (clang-cl 14's 1920) and with 1930, relative to the root.
struct ExactCompilation {
    Compilation compilation;
    std::set<std::string> opened;
    std::set<std::string> openedBy1930;
};

const std::vector<ExactCompilation> kExactCompilations = {
    {{"src/app.cpp",
      false,
      R"(cl.exe /nologo /DWITH_FEATURE /I..\include /external:I ..\ext /FIprelude.h /c ..\src\app.cpp)",
      {"/nologo", "/DWITH_FEATURE", "/I..\\include", "/external:I", "..\\ext", "/FIprelude.h", "/c",
       "..\\src\\app.cpp"}},
     {"build/prelude.h", "include/Config.h", "include/sub/win64.h", "ext/ext.h", "ext/vs2019.h", "include/feature.h",
      "include/cxx.h", "sdk/platform.h"},
     {"build/prelude.h", "include/Config.h", "include/sub/win64.h", "ext/ext.h", "ext/vs2022.h", "include/feature.h",
      "include/cxx.h", "sdk/platform.h"}},
    {{"src/tool.c",
      false,
      R"(clang-cl-14 /nologo -DWITH_FEATURE /UWITH_FEATURE -I..\include -external:I..\ext -c ..\src\tool.c)",
      {"/nologo", "-DWITH_FEATURE", "/UWITH_FEATURE", "-I..\\include", "-external:I..\\ext", "-c", "..\\src\\tool.c"}},
     {"include/Config.h", "include/sub/win64.h", "ext/ext.h", "ext/vs2019.h", "include/c.h", "sdk/platform.h"},
     {"include/Config.h", "include/sub/win64.h", "ext/ext.h", "ext/vs2019.h", "include/c.h", "sdk/platform.h"}},
    {{"src/both.c",
      true,
      R"(cl.exe /nologo /TP /std:c++17 /I ..\include /external:I..\ext /c ..\src\both.c)",
      {"/nologo", "/TP", "/std:c++17", "/I", "..\\include", "/external:I..\\ext", "/c", "..\\src\\both.c"}},
     {"include/Config.h", "include/sub/win64.h", "ext/ext.h", "ext/vs2019.h", "include/cxx.h", "include/cxx17.h",
      "sdk/platform.h"},
     {"include/Config.h", "include/sub/win64.h", "ext/ext.h", "ext/vs2022.h", "include/cxx.h", "include/cxx17.h",
      "sdk/platform.h"}},
    {{"src/tool17.cpp",
      false,
      R"(clang-cl-14 /nologo -std:c++17 /DWITH_FEATURE /I..\include /external:I..\ext /c ..\src\tool17.cpp)",
      {"/nologo", "-std:c++17", "/DWITH_FEATURE", "/I..\\include", "/external:I..\\ext", "/c", "..\\src\\tool17.cpp"}},
     {"include/Config.h", "include/sub/win64.h", "ext/ext.h", "ext/vs2019.h", "include/feature.h", "include/cxx.h",
      "include/cxx17.h", "sdk/platform.h"},
     {"include/Config.h", "include/sub/win64.h", "ext/ext.h", "ext/vs2019.h", "include/feature.h", "include/cxx.h",
      "include/cxx17.h", "sdk/platform.h"}},
    {{"src/stack.cpp", false, R"(cl.exe /nologo /c ..\src\stack.cpp)", {}},
     {"lib/outer.h", "lib/deep/inner.h", "lib/local.h", "src/srconly.h"},
     {"lib/outer.h", "lib/deep/inner.h", "lib/local.h", "src/srconly.h"}},
    {{"src/stack2.cpp", false, R"(clang-cl-14 /nologo /c ..\src\stack2.cpp)", {"/nologo", "/c", "..\\src\\stack2.cpp"}},
     {"lib/outer.h", "lib/deep/inner.h", "lib/local.h", "src/srconly.h"},
     {"lib/outer.h", "lib/deep/inner.h", "lib/local.h", "src/srconly.h"}},
    {{"src/a/one.cpp", false, R"(cl.exe /nologo /c ..\src\a\one.cpp)", {}},
     {"lib/shared.h", "src/a/near.h"},
     {"lib/shared.h", "src/a/near.h"}},
    {{"src/b/two.cpp", false, R"(cl.exe /nologo /c ..\src\b\two.cpp)", {}},
     {"lib/shared.h", "src/b/near.h"},
     {"lib/shared.h", "src/b/near.h"}},
    {{"src/case.cpp", false, R"(cl.exe /nologo /I..\INCLUDE /external:I..\Ext /c ..\SRC\Case.cpp)", {}},
     {"include/Case/Deep.h", "ext/ext.h", "ext/vs2019.h"},
     {
         "include/Case/Deep.h",
         "ext/ext.h",
         "ext/vs2022.h",
     }},
};

class MsvcExactTest : public ::testing::Test {
protected:
    MsvcExactTest() : tree_("msvc-exact-" + currentTestName()) { writeTree(tree_, kExactFiles); }

    // analyze's JSON of the tree for the compilations, with `extra` arguments.
    Json analyzed(const std::vector<ExactCompilation>& compilations, const std::vector<std::string>& extra) const {
        std::vector<Compilation> database;
        database.reserve(compilations.size());
        for (const ExactCompilation& compilation : compilations)
            database.push_back(compilation.compilation);
        std::vector<std::string> arguments{"--tree",
                                           tree_.path().string(),
                                           "--no-ignore",
                                           "--compile-commands",
                                           writeDatabase(tree_, database),
                                           "--granularity",
                                           "file",
                                           "--format",
                                           "json"};
        arguments.insert(arguments.end(), extra.begin(), extra.end());
        const ScopedVariable include("INCLUDE", tree_.native("sdk"));
        const testsupport::ProcessResult analysis =
            testsupport::runProgram(testsupport::artifacts::kAnalyze, arguments);
        EXPECT_EQ(analysis.exitCode, 0) << analysis.err;
        EXPECT_EQ(analysis.err, "");
        return Json::parse(analysis.out);
    }

    // Each unit's files, by its source; with `treeOnly`, those of the tree
    // alone, not the compiler's own.
    static std::map<std::string, std::set<std::string>> unitsOf(const Json& analysis, bool treeOnly = false) {
        std::map<std::string, std::set<std::string>> units;
        for (const Json& unit : analysis["translationUnits"]) {
            EXPECT_EQ(unit["missing"], Json::array()) << unit["file"];
            std::set<std::string>& files = units[unit["file"].get<std::string>()];
            for (const std::string file : unit["includes"]) {
                if (!treeOnly || !fs::path(file).is_absolute())
                    files.insert(file);
            }
        }
        return units;
    }

    static std::set<std::string> nodesOf(const Json& analysis) {
        std::set<std::string> nodes;
        for (const Json& node : analysis["nodes"])
            nodes.insert(node["name"].get<std::string>());
        return nodes;
    }

    BuildTreeFolder tree_;
};

// The compilations that this system can walk: those of clang-cl only where it
// can run (Linux's clang-cl-14), cl's everywhere, as cl is not run.
std::vector<ExactCompilation> walkableHere() {
    std::vector<ExactCompilation> walkable;
#ifndef _WIN32
    const bool clangClRuns = !clangCl().empty();
#else
    const bool clangClRuns = false;
#endif
    for (const ExactCompilation& compilation : kExactCompilations) {
        if (clangClRuns || compilation.compilation.command.rfind("cl.exe", 0) == 0)
            walkable.push_back(compilation);
    }
    return walkable;
}

// Each unit opens what its compiler's macros and options select: cl's as
// --msvc-version says, clang-cl's as clang-cl answers; without --exact the
// graph has every include of every branch. The same on every system: on
// Windows (Z:\ paths) as on Linux.
TEST_F(MsvcExactTest, OpensWhatTheCompilersMacrosAndOptionsSelect) {
    const std::vector<ExactCompilation> compilations = walkableHere();
    for (const std::string& version : {std::string(), std::string("1930")}) {
        const Json analysis =
            analyzed(compilations, version.empty() ? std::vector<std::string>{"--exact"}
                                                   : std::vector<std::string>{"--exact", "--msvc-version", version});
        const std::map<std::string, std::set<std::string>> units = unitsOf(analysis, true);
        ASSERT_EQ(units.size(), compilations.size());
        for (const ExactCompilation& compilation : compilations)
            EXPECT_EQ(units.at(compilation.compilation.file),
                      version.empty() ? compilation.opened : compilation.openedBy1930)
                << compilation.compilation.file << " " << version;
    }
    const std::set<std::string> everyBranch = nodesOf(analyzed(kExactCompilations, {}));
    for (const auto& [name, content] : kExactFiles)
        EXPECT_EQ(everyBranch.count(name), 1U) << name;
}

#ifdef _WIN32
// A share (\\server\share) among a cl entry's folders is searched as one,
// with --tree and with --exact: MinGW's library knows no share and would
// take it for a folder of the drive. Under Wine, whose shares are the
// folders of its prefix's dosdevices\unc, the test makes one; on Windows
// itself it is skipped.
TEST_F(MsvcExactTest, SearchesAShareAmongTheFolders) {
    const char* prefix = std::getenv("WINEPREFIX");  // NOLINT(concurrency-mt-unsafe): the test runs on one thread
    if (prefix == nullptr)
        GTEST_SKIP() << "not under Wine";
    const fs::path share = fs::path(std::string("Z:") + prefix) / "dosdevices" / "unc" / "harness-server" / "include";
    fs::create_directories(share);
    std::ofstream(share / "shared.h", std::ios::binary) << "#pragma once\n";
    writeTree(tree_, {{"src/shared.cpp", "#include <shared.h>\n"}});
    const ExactCompilation compilation{
        {"src/shared.cpp", false, R"(cl.exe /nologo /I\\harness-server\include /c ..\src\shared.cpp)", {}}, {}, {}};
    const std::string shared = "//harness-server/include/shared.h";
    EXPECT_EQ(nodesOf(analyzed({compilation}, {})).count(shared), 1U);
    const Json exact = analyzed({compilation}, {"--exact"});
    EXPECT_EQ(nodesOf(exact).count(shared), 1U);
    EXPECT_EQ(unitsOf(exact)["src/shared.cpp"], std::set<std::string>{shared});
    std::error_code error;
    fs::remove_all(share.parent_path(), error);
}
#endif

#ifndef _WIN32
// What clang-cl's /showIncludes lists for each compilation (clang-cl
// standing in for cl 19.20, which it emulates) is what --exact opens.
TEST_F(MsvcExactTest, OpensWhatClangClsShowIncludesLists) {
    const std::string compiler = clangCl();
    if (compiler.empty())
        GTEST_SKIP() << "no clang-cl";
    const std::map<std::string, std::set<std::string>> units = unitsOf(analyzed(kExactCompilations, {"--exact"}));
    const fs::path build = tree_.path() / "build";
    for (const ExactCompilation& exact : kExactCompilations) {
        const Compilation& compilation = exact.compilation;
        if (compilation.arguments.empty())
            continue;  // names only Windows finds: clang-cl here compares case
        std::string command = "cd " + testsupport::shellQuote(build.string()) +
                              " && INCLUDE=" + testsupport::shellQuote((tree_.path() / "sdk").string()) + " " +
                              compiler + " --target=x86_64-pc-windows-msvc /showIncludes /Zs";
        for (std::string argument : compilation.arguments) {
            std::replace(argument.begin(), argument.end(), '\\', '/');
            command += " " + testsupport::shellQuote(argument);
        }
        const testsupport::ProcessResult shown = testsupport::runProcess(command);
        ASSERT_EQ(shown.exitCode, 0) << command << "\n" << shown.out << shown.err;
        std::set<std::string> listed;
        for (const std::string& edge : shownIncludes(shown.out, build, tree_.path(), compilation.file)) {
            const std::string file = edge.substr(edge.find(" -> ") + 4);
            // The compiler's own headers, outside the tree, by their absolute path.
            listed.insert(file.rfind("../", 0) == 0 ? (tree_.path() / file).lexically_normal().generic_string() : file);
        }
        EXPECT_EQ(listed, units.at(compilation.file)) << compilation.file;
    }
}
#endif

}  // namespace
