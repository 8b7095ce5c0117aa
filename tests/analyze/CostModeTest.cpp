// analyze --cost against the compiler: on a generated tree, totalLines is
// the sum of the lines of the files g++ -M lists for each unit, and every
// directive's saving is what those lists lose when that one directive is
// deleted and the compiler asked again; --history's hotspots on a small
// git repository made here; the text's ranked tables and what the command
// line refuses.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <random>
#include <regex>
#include <set>
#include <sstream>
#include <string>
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

constexpr int kHeaders = 12;

// Lines as wc -l counts them.
std::size_t linesOf(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::size_t lines = 0;
    for (char c = 0; in.get(c);)
        lines += c == '\n' ? 1 : 0;
    return lines;
}

// The prerequisites of a g++ -M rule whose names hold no blank.
std::vector<std::string> prerequisites(const std::string& rule) {
    std::istringstream words(rule.substr(rule.find(':') + 1));
    std::vector<std::string> names;
    for (std::string word; words >> word;) {
        if (word != "\\")
            names.push_back(word);
    }
    return names;
}

// A tree made from one seed: headers src/h0.h to h11.h (some below
// src/sub/), each guarded by #ifndef or #pragma once, with lines of their
// own and includes of later headers, some back to earlier ones (cycles the
// guards cut), some twice; src/leaf.h, unguarded, included twice by one
// file; four sources; with `conditional`, includes inside #ifdef FEATURE_n
// that the units' -D options take or leave, a unit that takes <cstddef>,
// and, with `ordered`, units that take an include of flags.h or not by the
// order of their own includes. Without, each unit is compiled -ffreestanding: the compiler
// then adds no stdc-predef.h of its own, which the file graph cannot know.
class GeneratedTree {
public:
    GeneratedTree(bool conditional, bool ordered) {
        std::mt19937 random(30);
        const auto pick = [&random](int count) { return static_cast<int>(random() % static_cast<unsigned>(count)); };
        for (int k = 0; k < kHeaders; ++k) {
            const bool once = k % 2 == 1;
            std::string text =
                once ? "#pragma once\n" : "#ifndef H" + std::to_string(k) + "\n#define H" + std::to_string(k) + "\n";
            for (int line = 0; line <= k; ++line)
                text += "int v" + std::to_string(k) + "_" + std::to_string(line) + ";\n";
            for (int include = 0; include < 2 && k + 1 < kHeaders; ++include)
                text += includeOf(k + 1 + pick(kHeaders - k - 1));
            if (k > 2 && pick(3) == 0)
                text += includeOf(pick(k));
            if (conditional && pick(2) == 0)
                text += "#ifdef FEATURE_" + std::to_string(pick(2)) + "\n" + includeOf(pick(kHeaders)) + "#endif\n";
            if (k == 5)
                text += "#include \"leaf.h\"\n#include \"leaf.h\"\n";
            if (!once)
                text += "#endif\n";
            tree_.write("src/" + headerName(k), text);
        }
        tree_.write("src/leaf.h", "int leaf_a;\nint leaf_b;\n");
        // As <stdlib.h> and <sys/wait.h>: whether z.h takes flags.h depends on
        // whether w.h came first.
        tree_.write("src/flags.h", "int flag_a;\nint flag_b;\nint flag_c;\n#include \"more.h\"\n");
        tree_.write("src/more.h", "#pragma once\nint more_a;\nint more_b;\n");
        tree_.write("src/w.h", "#pragma once\n#include \"flags.h\"\n#define W_DONE\n");
        tree_.write("src/z.h", "#pragma once\n#ifndef W_DONE\n#include \"flags.h\"\n#endif\n");
        const std::string wFirst = "#include \"w.h\"\n#include \"z.h\"\n";
        const std::vector<std::string> firstIncludes =
            ordered ? std::vector<std::string>{wFirst + "#include \"more.h\"\n", "#include \"z.h\"\n", wFirst,
                                               "#include \"z.h\"\n#include \"w.h\"\n"}
                    : std::vector<std::string>(4);
        const std::vector<std::vector<std::string>> flags =
            conditional ? std::vector<std::vector<std::string>>{{"-DFEATURE_0"},
                                                                {"-DFEATURE_0", "-DFEATURE_1"},
                                                                {},
                                                                {"-DFEATURE_1"}}
                        : std::vector<std::vector<std::string>>(4, {"-ffreestanding"});
        for (std::size_t unit = 0; unit < 4; ++unit) {
            std::string text = firstIncludes[unit] + includeOf(pick(4)) + includeOf(4 + pick(kHeaders - 4)) +
                               "int main_" + std::to_string(unit) + ";\n";
            if (conditional && unit == 1)
                text += "#include <cstddef>\n";
            if (conditional && unit == 3)
                text += "#ifdef FEATURE_0\n" + includeOf(0) + "#endif\n";
            const std::string source = "src/s" + std::to_string(unit) + ".cpp";
            tree_.write(source, text);
            std::vector<std::string> arguments{"g++", "-Isrc"};
            arguments.insert(arguments.end(), flags[unit].begin(), flags[unit].end());
            arguments.insert(arguments.end(), {"-c", source});
            entries_.push_back(arguments);
        }
        Json database = Json::array();
        for (const std::vector<std::string>& arguments : entries_)
            database.push_back({{"directory", directory()}, {"arguments", arguments}, {"file", arguments.back()}});
        tree_.write("compile_commands.json", database.dump());
    }

    std::string directory() const { return tree_.path().string(); }
    const fs::path& path() const { return tree_.path(); }

    // Every include directive of the tree: its file (relative) and line.
    std::vector<std::pair<std::string, std::size_t>> directives() const {
        std::vector<std::pair<std::string, std::size_t>> found;
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(tree_.path())) {
            const std::string name = entry.path().lexically_relative(tree_.path()).generic_string();
            if (!entry.is_regular_file() || name == "compile_commands.json")
                continue;
            std::ifstream in(entry.path());
            std::size_t number = 0;
            for (std::string line; std::getline(in, line);) {
                ++number;
                if (line.rfind("#include", 0) == 0)
                    found.emplace_back(name, number);
            }
        }
        return found;
    }

    // The sum over the units of the lines of every file g++ -M lists for it.
    std::size_t compilersTotalLines() const {
        std::size_t total = 0;
        for (const std::vector<std::string>& arguments : entries_)
            total += compilersLines(arguments);
        return total;
    }

    // The files of g++ -M's list for the entry of `arguments`.
    std::set<fs::path> compilersFiles(const std::vector<std::string>& arguments) const {
        std::string command = "cd " + testsupport::shellQuote(directory()) + " &&";
        for (const std::string& argument : arguments) {
            if (argument != "-c")
                command += " " + testsupport::shellQuote(argument);
        }
        const ProcessResult rule = testsupport::runProcess(command + " -M");
        EXPECT_EQ(rule.exitCode, 0) << command << '\n' << rule.err;
        std::set<fs::path> files;
        for (const std::string& name : prerequisites(rule.out))
            files.insert(fs::weakly_canonical(tree_.path() / name));
        return files;
    }

    std::size_t compilersLines(const std::vector<std::string>& arguments) const {
        std::size_t lines = 0;
        for (const fs::path& file : compilersFiles(arguments))
            lines += linesOf(file);
        return lines;
    }

    // The lines of each unit whose -M list holds `file` (relative).
    std::size_t linesOfUnitsOpening(const std::string& file) const {
        std::size_t lines = 0;
        for (const std::vector<std::string>& arguments : entries_) {
            if (compilersFiles(arguments).count(fs::weakly_canonical(tree_.path() / file)) != 0)
                lines += compilersLines(arguments);
        }
        return lines;
    }

    // The directive at `file`:`line` deleted, its line left empty so that
    // the file's own lines stay as many; put back by restore.
    void blank(const std::string& file, std::size_t line) {
        saved_ = readAll(tree_.path() / file);
        std::istringstream lines(saved_);
        std::string text;
        std::size_t number = 0;
        for (std::string each; std::getline(lines, each);)
            text += (++number == line ? std::string() : each) + "\n";
        tree_.write(file, text);
    }
    void restore(const std::string& file) const { tree_.write(file, saved_); }

    // Whether the directive at `file`:`line` includes "`name`".
    bool names(const std::string& file, std::size_t line, const std::string& name) const {
        std::istringstream lines(readAll(tree_.path() / file));
        std::string text;
        for (std::size_t number = 0; number < line; ++number)
            std::getline(lines, text);
        return text == "#include \"" + name + "\"";
    }

    void write(const std::string& name, const std::string& content) const { tree_.write(name, content); }

    Json cost(const std::vector<std::string>& more = {}) const {
        std::vector<std::string> arguments{"--tree", directory(), "--cost", "--format", "json"};
        arguments.insert(arguments.end(), more.begin(), more.end());
        const ProcessResult result = runProgram(kAnalyze, arguments);
        EXPECT_EQ(result.exitCode, 0) << result.err;
        return Json::parse(result.out)["cost"];
    }

private:
    static std::string headerName(int k) { return (k % 3 == 2 ? "sub/h" : "h") + std::to_string(k) + ".h"; }
    static std::string includeOf(int k) { return "#include \"" + headerName(k) + "\"\n"; }
    static std::string readAll(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    testsupport::TempDir tree_;
    std::vector<std::vector<std::string>> entries_;
    std::string saved_;
};

// Exact mode on a tree with conditionals and on one whose only doubt is
// the order of includes (no unit then walked again), and tree mode on one
// without either, where the file graph reaches what the compiler opens.
struct CostCase {
    const char* name;
    bool exact;
    bool conditional;
};

class CostAgainstTheCompiler : public ::testing::TestWithParam<CostCase> {
protected:
    void SetUp() override {
        if (testsupport::runProcess("g++ --version").exitCode != 0)
            GTEST_SKIP() << "g++ is not installed";
        tree_ = std::make_unique<GeneratedTree>(GetParam().conditional, GetParam().exact);
    }

    Json cost() const {
        return GetParam().exact
                   ? tree_->cost({"--compile-commands", tree_->directory(), "--exact"})
                   : tree_->cost({"-I", (tree_->path() / "src").string(), "--compile-commands", tree_->directory()});
    }

    std::unique_ptr<GeneratedTree> tree_;
};

TEST_P(CostAgainstTheCompiler, TotalLinesIsTheSumOfTheCompilersLists) {
    const Json built = cost();
    EXPECT_EQ(built["translationUnits"], 4);
    EXPECT_EQ(built["totalLines"].get<std::size_t>(), tree_->compilersTotalLines());
    std::size_t parsed = 0;
    for (const Json& file : built["files"]) {
        EXPECT_EQ(file["parsedLines"], file["lines"].get<std::size_t>() * file["translationUnits"].get<std::size_t>())
            << file.dump();
        parsed += file["parsedLines"].get<std::size_t>();
    }
    EXPECT_EQ(parsed, built["totalLines"].get<std::size_t>());
}

TEST_P(CostAgainstTheCompiler, EachDirectivesSavingIsWhatTheCompilersListsLose) {
    const Json built = cost();
    const std::size_t total = built["totalLines"].get<std::size_t>();
    std::map<std::pair<std::string, std::size_t>, std::size_t> savings;
    for (const Json& include : built["includes"])
        savings[{include["file"].get<std::string>(), include["line"].get<std::size_t>()}] =
            include["saving"].get<std::size_t>();
    const auto directives = tree_->directives();
    std::size_t saving = 0;
    for (const auto& [file, line] : directives) {
        // A saving holds every other include as it is taken now; deleting
        // an include of w.h also undefines W_DONE, which has z.h take
        // flags.h instead: the compiler then loses less than the saving.
        if (tree_->names(file, line, "w.h"))
            continue;
        tree_->blank(file, line);
        const std::size_t lost = total - tree_->compilersTotalLines();
        tree_->restore(file);
        const auto found = savings.find({file, line});
        EXPECT_EQ(found == savings.end() ? 0 : found->second, lost) << file << ':' << line;
        saving += lost;
    }
    // Some deletions must cost something, or the check saw nothing.
    EXPECT_GT(saving, 0U);
    EXPECT_GT(directives.size(), 20U);
}

INSTANTIATE_TEST_SUITE_P(Modes, CostAgainstTheCompiler,
                         ::testing::Values(CostCase{"Exact", true, true}, CostCase{"ExactByOrder", true, false},
                                           CostCase{"FileGraph", false, false}),
                         [](const ::testing::TestParamInfo<CostCase>& tested) {
                             return std::string(tested.param.name);
                         });

class HistoryTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (testsupport::runProcess("g++ --version").exitCode != 0 ||
            testsupport::runProcess("git --version").exitCode != 0)
            GTEST_SKIP() << "g++ or git is not installed";
        git({"init", "-q"});
        commit({});
        commit({{"src/h0.h", "int h0;\n"}});
        commit({{"src/h0.h", "int h0;\nint more;\n"}, {"src/s0.cpp", "int s0;\n"}});
        commit({{"src/sub/h2.h", "int h2;\n"}, {"notes.txt", "not a source\n"}});
        commit({{"src/h0.h", "int h0;\nint more;\nint most;\n"}});
    }

    void git(const std::vector<std::string>& arguments) const {
        std::vector<std::string> all{"-C", tree_.directory(),         "-c", "user.name=Tester",
                                     "-c", "user.email=t@example.org"};
        all.insert(all.end(), arguments.begin(), arguments.end());
        const ProcessResult result = runProgram("git", all);
        ASSERT_EQ(result.exitCode, 0) << result.err;
    }

    // Each file written, then one commit of every change of the tree.
    void commit(const std::map<std::string, std::string>& files) const {
        for (const auto& [name, content] : files)
            tree_.write(name, content);
        git({"add", "-A"});
        git({"commit", "-q", "-m", "a change"});
    }

    std::map<std::string, Json> hotspots(const std::string& revisions) const {
        std::map<std::string, Json> byName;
        const Json built = tree_.cost({"-I", (tree_.path() / "src").string(), "--history", revisions});
        for (const Json& hotspot : built["hotspots"])
            byName[hotspot["name"].get<std::string>()] = hotspot;
        return byName;
    }

    GeneratedTree tree_{false, false};
};

TEST_F(HistoryTest, HotspotsCountTheCommitsAndTheLinesOfTheUnitsThatOpenEachFile) {
    // The first commit holds every C and C++ file of the tree.
    std::map<std::string, std::size_t> everyCommit;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(tree_.path() / "src"))
        everyCommit[entry.path().lexically_relative(tree_.path()).generic_string()] = entry.is_regular_file() ? 1 : 0;
    everyCommit.erase("src/sub");
    everyCommit["src/h0.h"] += 3;
    everyCommit["src/s0.cpp"] += 1;
    everyCommit["src/sub/h2.h"] += 1;
    for (const auto& [revisions, expected] : std::vector<std::pair<std::string, std::map<std::string, std::size_t>>>{
             {"HEAD", everyCommit},
             {"HEAD~2..HEAD", {{"src/h0.h", 1}, {"src/sub/h2.h", 1}}},
             {"--max-count=1 HEAD", {{"src/h0.h", 1}}}}) {
        SCOPED_TRACE(revisions);
        const std::map<std::string, Json> found = hotspots(revisions);
        std::map<std::string, std::size_t> changes;
        for (const auto& [name, hotspot] : found)
            changes[name] = hotspot["changes"].get<std::size_t>();
        EXPECT_EQ(changes, expected);
        for (const auto& [name, hotspot] : found) {
            EXPECT_EQ(hotspot["rebuildLines"].get<std::size_t>(), tree_.linesOfUnitsOpening(name)) << name;
            EXPECT_EQ(hotspot["score"],
                      hotspot["changes"].get<std::size_t>() * hotspot["rebuildLines"].get<std::size_t>());
        }
    }
}

TEST_F(HistoryTest, RevisionsGitRefusesAreBadInput) {
    const ProcessResult result =
        runProgram(kAnalyze, {"--tree", tree_.directory(), "--cost", "--history", "no-such-branch"});
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_NE(result.err.find("--history no-such-branch: git log in "), std::string::npos) << result.err;
    EXPECT_EQ(result.out, "");
}

TEST(CostTextTest, TablesShowTheTopRowsOfEachList) {
    const GeneratedTree tree(false, false);
    const ProcessResult result = runProgram(
        kAnalyze, {"--tree", tree.directory(), "-I", (tree.path() / "src").string(), "--cost", "--top", "3"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const Json built = tree.cost({"-I", (tree.path() / "src").string()});
    std::ostringstream files;
    files << "files by parsed lines (3 of " << built["files"].size() << "):\n";
    EXPECT_NE(result.out.find(files.str()), std::string::npos) << result.out;
    // Each table: a heading, its column names, three rows, right-aligned.
    const std::regex firstRow(
        "includes by saving \\(3 of \\d+\\):\n  saving  units  directive: target\n +(\\d+) +(\\d+)  "
        "(\\S+):(\\d+): (\\S+)\n");
    std::smatch row;
    ASSERT_TRUE(std::regex_search(result.out, row, firstRow)) << result.out;
    const Json& top = built["includes"][0];
    EXPECT_EQ(std::stoul(row[1]), top["saving"].get<std::size_t>());
    EXPECT_EQ(row[3].str() + ":" + row[4].str() + ": " + row[5].str(),
              top["file"].get<std::string>() + ":" + std::to_string(top["line"].get<std::size_t>()) + ": " +
                  top["target"].get<std::string>());
    EXPECT_NE(result.out.find("total lines: " + std::to_string(built["totalLines"].get<std::size_t>()) + "\n"),
              std::string::npos);
}

#endif

// What the command line refuses, each with exit 2 and its cause.
TEST(CostOptionsTest, RefusesWhatDoesNotFit) {
    const testsupport::TempDir tree;
    tree.write("a.cpp", "");
    const std::string root = tree.path().string();
    for (const auto& [arguments, cause] : std::vector<std::pair<std::vector<std::string>, std::string>>{
             {{"--tree", root, "--top", "3"}, "--top needs --cost"},
             {{"--tree", root, "--history", "HEAD"}, "--history needs --cost"},
             {{"--tree", root, "--cost", "--top", "0"}, "--top"},
             {{"--tree", root, "--cost", "--format", "dot"}, "--cost shows in --format text, json or html, not dot"},
             {{"--tree", root, "--cost", "--cycles"}, "--cost and --cycles cannot be given together"},
             {{root, "--cost"}, "--cost needs --tree"}}) {
        const ProcessResult result = runProgram(kAnalyze, arguments);
        EXPECT_EQ(result.exitCode, 2) << testsupport::joined(arguments);
        EXPECT_NE(result.err.find(cause), std::string::npos) << testsupport::joined(arguments) << ": " << result.err;
    }
}

}  // namespace
