// analyze --tree --exact over a small tree whose compile database entries
// differ by -D and -I: each unit's files equal to g++ -M's, the graph only
// what the units took, --affected-by only the units that hold a changed
// file, --format make as g++ -M writes its rules, a compiler that cannot be
// run named with exit 2; and tree mode with a database finding a quoted
// "stdio.h" where the compiler finds it.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "tests/support/Artifacts.h"
#include "tests/support/Process.h"
#include "tests/support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;
using testsupport::ProcessResult;
using testsupport::runProgram;
using testsupport::artifacts::kAnalyze;

#ifndef _WIN32

// The names of a make rule's prerequisites, the source first, unquoted.
std::vector<std::string> rulePrerequisites(const std::string& rule) {
    std::vector<std::string> names;
    std::string name;
    bool afterColon = false;
    for (std::size_t i = 0; i < rule.size(); ++i) {
        const char c = rule[i];
        const char following = i + 1 < rule.size() ? rule[i + 1] : '\0';
        const bool quoting = (c == '\\' && (following == ' ' || following == '#')) || (c == '$' && following == '$');
        if (quoting) {
            name += rule[++i];
        } else if (c == '\\' && following == '\n') {
            ++i;
        } else if (c == ' ' || c == '\n') {
            if (afterColon && !name.empty())
                names.push_back(name);
            name.clear();
        } else if (c == ':' && !afterColon && (following == ' ' || following == '\n')) {
            afterColon = true;
            name.clear();
        } else {
            name += c;
        }
    }
    if (afterColon && !name.empty())
        names.push_back(name);
    return names;
}

// One entry of the fixture's database: where it runs, its arguments, its source.
struct Entry {
    std::string directory;
    std::vector<std::string> arguments;
    std::string file;
};

// src/one.cpp, src/two.cpp and src/three.cpp include "config.h", of which
// inc_a's says FLAVOUR 1 and inc_b's FLAVOUR 2; FLAVOUR 1 takes first.h,
// else second.h; -DFAST takes "my fast#1.h" (a name make must quote) and,
// in second.h, late.h; every unit takes <stdio.h>. one.cpp is compiled with inc_a,
// two.cpp with inc_b and -DFAST, three.cpp with inc_b.
class ExactModeTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (testsupport::runProcess("g++ --version").exitCode != 0)
            GTEST_SKIP() << "g++ is not installed";
        const std::string unit =
            "#include \"config.h\"\n"
            "#if FLAVOUR == 1\n#include \"first.h\"\n#else\n#include \"second.h\"\n#endif\n"
            "#ifdef FAST\n#include \"my fast#1.h\"\n#endif\n"
            "#include <stdio.h>\n";
        tree_.write("src/one.cpp", unit);
        tree_.write("src/two.cpp", unit);
        tree_.write("src/three.cpp", unit);
        tree_.write("inc_a/config.h", "#pragma once\n#define FLAVOUR 1\n");
        tree_.write("inc_b/config.h", "#ifndef CONFIG\n#define CONFIG\n#define FLAVOUR 2\n#endif\n");
        tree_.write("src/first.h", "");
        tree_.write("src/second.h", "#include \"first.h\"\n#ifdef FAST\n#include \"late.h\"\n#endif\n");
        tree_.write("src/late.h", "");
        tree_.write("src/my fast#1.h", "");
        entries_ = {
            {at("build"), {"g++", "-I" + at("inc_a"), "-c", at("src/one.cpp"), "-o", "one.o"}, at("src/one.cpp")},
            {at("build"),
             {"g++", "-I", at("inc_b"), "-DFAST", "-c", at("src/two.cpp"), "-o", "two.o"},
             at("src/two.cpp")},
            {at("build"), {"g++", "-I" + at("inc_b"), "-c", at("src/three.cpp")}, at("src/three.cpp")}};
        Json database = Json::array();
        for (const Entry& entry : entries_)
            database.push_back({{"directory", entry.directory}, {"arguments", entry.arguments}, {"file", entry.file}});
        fs::create_directories(tree_.path() / "build");
        tree_.write("build/compile_commands.json", database.dump());
    }

    std::string at(const std::string& relative) const { return (tree_.path() / relative).lexically_normal().string(); }

    ProcessResult analyze(std::vector<std::string> arguments) const {
        std::vector<std::string> all{"--tree", tree_.path().string(), "--compile-commands", at("build"), "--exact"};
        all.insert(all.end(), arguments.begin(), arguments.end());
        return runProgram(kAnalyze, all);
    }

    // g++ -M's rule for `entry`, with `target` as its target.
    ProcessResult compilerRule(const Entry& entry, const std::string& target) const {
        std::string command = "cd " + testsupport::shellQuote(entry.directory) + " &&";
        for (const std::string& argument : entry.arguments) {
            if (argument != "-c" && argument != "-o" && argument != "one.o" && argument != "two.o")
                command += " " + testsupport::shellQuote(argument);
        }
        return testsupport::runProcess(command + " -M -MT " + target);
    }

    // A path as the graph names it: relative to the root inside it.
    std::string nodeName(const std::string& path) const {
        const std::string root = tree_.path().lexically_normal().string() + "/";
        return path.compare(0, root.size(), root) == 0 ? path.substr(root.size()) : path;
    }

    testsupport::TempDir tree_;
    std::vector<Entry> entries_;
};

TEST_F(ExactModeTest, EachUnitListsTheFilesGxxMinusMListsInItsOrder) {
    const ProcessResult result = analyze({"--format", "json"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const Json document = Json::parse(result.out);
    const Json& units = document.at("translationUnits");
    ASSERT_EQ(units.size(), entries_.size());
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        const ProcessResult rule = compilerRule(entries_[i], "x.o");
        ASSERT_EQ(rule.exitCode, 0) << rule.err;
        std::vector<std::string> expected;
        for (const std::string& name : rulePrerequisites(rule.out))
            expected.push_back(nodeName(fs::path(name).lexically_normal().string()));
        ASSERT_FALSE(expected.empty());
        EXPECT_EQ(units[i].at("file"), expected.front());
        expected.erase(expected.begin());
        EXPECT_EQ(units[i].at("includes").get<std::vector<std::string>>(), expected) << entries_[i].file;
        EXPECT_EQ(units[i].at("directory"), entries_[i].directory);
        EXPECT_EQ(units[i].at("missing"), Json::array());
    }
}

TEST_F(ExactModeTest, TheGraphHoldsOnlyWhatSomeUnitTookWithHowManyTookIt) {
    const ProcessResult result = analyze({"--format", "json", "--granularity", "file"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    std::map<std::tuple<std::string, std::string, std::size_t>, std::size_t> edges;
    const Json document = Json::parse(result.out);
    for (const Json& edge : document.at("edges")) {
        const std::string to = edge.at("to").get<std::string>();
        if (to[0] != '/')
            edges[{edge.at("from").get<std::string>(), to, edge.at("line").get<std::size_t>()}] =
                edge.at("translationUnits").get<std::size_t>();
    }
    const std::map<std::tuple<std::string, std::string, std::size_t>, std::size_t> expected{
        {{"src/one.cpp", "inc_a/config.h", 1}, 1},  {{"src/one.cpp", "src/first.h", 3}, 1},
        {{"src/two.cpp", "inc_b/config.h", 1}, 1},  {{"src/two.cpp", "src/second.h", 5}, 1},
        {{"src/two.cpp", "src/my fast#1.h", 8}, 1}, {{"src/three.cpp", "inc_b/config.h", 1}, 1},
        {{"src/three.cpp", "src/second.h", 5}, 1},  {{"src/second.h", "src/first.h", 1}, 2},
        {{"src/second.h", "src/late.h", 3}, 1}};
    EXPECT_EQ(edges, expected);
}

TEST_F(ExactModeTest, AffectedByNamesExactlyTheUnitsWhoseIncludesHoldTheFile) {
    struct Case {
        std::string changed;
        std::string sources;
    };
    for (const Case& each : {Case{"src/my fast#1.h", "  src/two.cpp\n"}, Case{"inc_a/config.h", "  src/one.cpp\n"},
                             Case{"src/second.h", "  src/three.cpp\n  src/two.cpp\n"},
                             Case{"src/first.h", "  src/one.cpp\n  src/three.cpp\n  src/two.cpp\n"},
                             Case{"src/three.cpp", "  src/three.cpp\n"},
                             // Taken below second.h by two.cpp only, which three.cpp includes too.
                             Case{"src/late.h", "  src/two.cpp\n"}}) {
        const ProcessResult result = analyze({"--affected-by", each.changed});
        ASSERT_EQ(result.exitCode, 0) << result.err;
        const std::size_t sources = result.out.find("source files:\n");
        ASSERT_NE(sources, std::string::npos) << result.out;
        EXPECT_EQ(result.out.substr(sources), "source files:\n" + each.sources) << each.changed;
    }
}

TEST_F(ExactModeTest, FormatMakeWritesTheRuleGxxMinusMWrites) {
    const ProcessResult result = analyze({"--format", "make"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    std::string expected;
    for (const auto& [entry, target] :
         {std::pair{entries_[0], "one.o"}, std::pair{entries_[1], "two.o"}, std::pair{entries_[2], "three.o"}}) {
        const ProcessResult rule = compilerRule(entry, target);
        ASSERT_EQ(rule.exitCode, 0) << rule.err;
        expected += rule.out;
    }
    EXPECT_NE(expected.find("my\\ fast\\#1.h"), std::string::npos) << expected;
    EXPECT_EQ(result.out, expected);
}

TEST_F(ExactModeTest, ACompilerThatCannotBeRunIsNamedWithExitTwo) {
    tree_.write("build/compile_commands.json",
                Json::array({{{"directory", at("build")},
                              {"arguments", {"no-such-compiler-here", "-c", at("src/one.cpp")}},
                              {"file", at("src/one.cpp")}}})
                    .dump());
    const ProcessResult result = analyze({});
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, "analyze: cannot run the compiler 'no-such-compiler-here': not found on PATH\n");
}

// A file of the tree that no unit opens is a node, as in tree mode, unless
// --skip leaves it out or git ignores it.
TEST_F(ExactModeTest, TheTreesOtherFilesAreNodesUnlessSkippedOrIgnored) {
    tree_.write("src/unused.h", "");
    tree_.write("gen/skipped.h", "");
    tree_.write("out/ignored.h", "");
    tree_.write(".gitignore", "out/\n");
    const bool git =
        testsupport::runProcess("git init -q " + testsupport::shellQuote(tree_.path().string())).exitCode == 0;
    const ProcessResult result = analyze({"--skip", "gen", "--format", "json", "--granularity", "file"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const Json document = Json::parse(result.out);
    std::set<std::string> nodes;
    for (const Json& node : document.at("nodes"))
        nodes.insert(node.at("name").get<std::string>());
    EXPECT_EQ(nodes.count("src/unused.h"), 1U);
    EXPECT_EQ(nodes.count("src/first.h"), 1U);
    EXPECT_EQ(nodes.count("gen/skipped.h"), 0U);
    if (git) {
        EXPECT_EQ(nodes.count("out/ignored.h"), 0U);
    }
}

// Without --exact too, a database's compiler is asked where it looks: a
// quoted "stdio.h" is found there, not missing.
TEST_F(ExactModeTest, TreeModeWithADatabaseSearchesTheCompilersOwnFolders) {
    tree_.write("src/one.cpp", "#include \"stdio.h\"\n");
    const ProcessResult result =
        runProgram(kAnalyze, {"--tree", tree_.path().string(), "--compile-commands", at("build"), "--fail-on-missing",
                              "--format", "json", "--granularity", "file"});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    std::set<std::string> included;
    const Json document = Json::parse(result.out);
    for (const Json& edge : document.at("edges")) {
        if (edge.at("from").get<std::string>() == "src/one.cpp")
            included.insert(edge.at("to").get<std::string>());
    }
    EXPECT_EQ(included.count("/usr/include/stdio.h"), 1U) << result.out;
}

#endif

}  // namespace
