// analyze --tree: the include graph of a source tree as a user asks it,
// through the built program, on a fixture tree that holds every kind of
// include: resolved along -I, conditional, external, missing, a macro, a
// cycle, and one that a rules file forbids.

#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "include_analysis/questions/Rules.h"
#include "include_analysis/reports/GraphDot.h"
#include "include_analysis/reports/HtmlReport.h"
#include "include_analysis/reports/JsonReport.h"
#include "include_analysis/reports/Sarif.h"
#include "include_analysis/scan/TreeAnalysis.h"
#include "tests/analyze/AnalyzeProgram.h"
#include "tests/support/Artifacts.h"
#include "tests/support/CaseName.h"

namespace {

using testsupport::runProgram;
using testsupport::artifacts::kAnalyze;
using Json = nlohmann::json;
using Names = std::vector<std::string>;

// src/app/main.cpp  -> core/parser.h (via -I src), <vector>, "gen/version.h" (missing), CONFIG_HEADER (a macro)
// src/core/parser.h -> ast.h (its own folder), util/log.h (via -I include)
// src/core/parser.cpp -> parser.h
// src/core/ast.h    -> parser.h, under an include guard: a cycle with parser.h
// src/core/config.cpp -> ui/window.h (via -I src)
// src/ui/window.h   -> nothing
// include/util/log.h -> util/trace.h under #ifdef DEBUG (conditional)
class TreeFixture {
public:
    TreeFixture() {
        write("src/app/main.cpp",
              "#include \"core/parser.h\"\n#include <vector>\n#include \"gen/version.h\"\n#include CONFIG_HEADER\n");
        write("src/core/parser.h", "#pragma once\n#include \"ast.h\"\n#include <util/log.h>\n");
        // parser.cpp and parser.h share a stem, so at component granularity they are one node,
        // src/core/parser, and this include stays inside it. It is one of the 8 includes counted
        // between files but none of the 7 edges between components.
        write("src/core/parser.cpp", "#include \"parser.h\"\n");
        // The guard puts the include inside an #ifndef, yet the expected outputs treat it as
        // unconditional: --cycles prints ast.h:3 without a mark. This tells a guard apart from a
        // real condition such as the one in log.h.
        write("src/core/ast.h", "#ifndef AST_H\n#define AST_H\n#include \"parser.h\"\n#endif\n");
        write("src/core/config.cpp", "// #include \"ui/old.h\"\n#include \"ui/window.h\"\n");
        write("src/ui/window.h", "");
        // This is the one conditional include of the tree and the one way to reach trace.h, so
        // questions about trace.h get a different answer under --unconditional.
        write("include/util/log.h", "#ifdef DEBUG\n#include \"util/trace.h\"\n#endif\n");
        write("include/util/trace.h", "");
    }

    std::string root() const { return dir_.path().string(); }
    std::string path(const std::string& name) const { return (dir_.path() / name).string(); }
    // Lets a test add files, such as a rules file, to a fixture it holds as const. They have to be
    // written before run(), which starts the program on the folder as it is at that moment.
    void write(const std::string& name, const std::string& content) const { dir_.write(name, content); }

    // analyze --tree ROOT -I src -I include, then `arguments`.
    testsupport::ProcessResult run(const Names& arguments) const {
        // -I and --include-dir are two spellings of one option, and using both here exercises
        // each. The folders come in the order src, include, which TreeDocumentTest repeats when it
        // calls the library directly.
        Names all{"--tree", root(), "-I", path("src"), "--include-dir", path("include")};
        all.insert(all.end(), arguments.begin(), arguments.end());
        return runProgram(kAnalyze, all);
    }

private:
    testsupport::TempDir dir_;
};

// The output without its first line, which names the root.
std::string afterFirstLine(const std::string& text) {
    const std::size_t lineFeed = text.find('\n');
    // Text without a line feed gives an empty string, so a comparison with the expected summary
    // fails instead of matching a lone first line.
    return lineFeed == std::string::npos ? std::string() : text.substr(lineFeed + 1);
}

// The 9 nodes are the 8 files and <vector>. The 8 includes are those that lead to a node: two from
// main.cpp, two from parser.h, and one each from parser.cpp, ast.h, config.cpp and log.h. The
// missing header and the macro are listed apart and are in neither count.
TEST(TreeSummaryTest, CountsAndListsWhatLeadsNowhere) {
    const TreeFixture tree;
    const testsupport::ProcessResult result = tree.run({"--granularity", "file"});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.err, "");
    // rfind with position 0 can match only at the start, so this checks a prefix. The rest of that
    // line holds the temporary folder's path, which differs from run to run.
    EXPECT_EQ(result.out.rfind("root: ", 0), 0U) << result.out;
    EXPECT_EQ(afterFirstLine(result.out),
              "files: 8\nnodes: 9 (1 external)\nincludes: 8\ncycles: 1\n"
              "missing includes: 1\n  src/app/main.cpp:3: gen/version.h\n"
              "unresolved includes: 1\n  src/app/main.cpp:4: CONFIG_HEADER\n");
}

// One question and its whole answer. `out` is compared with all of standard output, so an extra or
// reordered line fails the case; standard error is merely shown when the exit status is wrong.
struct QuestionCase {
    const char* name;
    Names arguments;
    int exitCode;
    std::string out;
};

class TreeQuestionTest : public ::testing::TestWithParam<QuestionCase> {};

TEST_P(TreeQuestionTest, AnswersAsAUserReadsIt) {
    const TreeFixture tree;
    const testsupport::ProcessResult result = tree.run(GetParam().arguments);
    EXPECT_EQ(result.exitCode, GetParam().exitCode) << result.err;
    EXPECT_EQ(result.out, GetParam().out);
}

// Without --granularity a node is a component, named by its path without extension. A --why that
// finds no path exits 1 with no output, while --dependents-of with no dependents exits 0 and still
// prints its heading. In WhyTakesAFileForItsComponent the question names parser.cpp, but the step
// comes from parser.h:2, the file of that component that includes ast.h. In Levels <vector> is at
// level 0 and has no part in the CCD: main counts 5, for itself, parser, ast, log and trace. ACD
// is 19 / 7 = 2.71 and NCCD 19 / 17 = 1.12.
INSTANTIATE_TEST_SUITE_P(
    Questions, TreeQuestionTest,
    ::testing::Values(
        QuestionCase{"WhyGivesEachStepAtItsDirective",
                     {"--granularity", "file", "--why", "src/app/main.cpp", "include/util/trace.h"},
                     0,
                     "src/app/main.cpp:1: includes src/core/parser.h\n"
                     "src/core/parser.h:3: includes include/util/log.h\n"
                     "include/util/log.h:2: includes include/util/trace.h (conditional)\n"},
        QuestionCase{"WhyOverUnconditionalIncludesFindsNone",
                     {"--granularity", "file", "--unconditional", "--why", "src/app/main.cpp", "include/util/trace.h"},
                     1,
                     ""},
        QuestionCase{"DependentsOverUnconditionalIncludes",
                     {"--unconditional", "--dependents-of", "include/util/trace"},
                     0,
                     "dependents of include/util/trace:\n"},
        QuestionCase{"WhyTakesAFileForItsComponent",
                     {"--why", "src/core/parser.cpp", "src/core/ast.h"},
                     0,
                     "src/core/parser.h:2: includes src/core/ast\n"},
        QuestionCase{"WhyAgainstTheIncludesFindsNone", {"--why", "src/ui/window", "src/core/config"}, 1, ""},
        QuestionCase{"CyclesGiveEachStepsDirective",
                     {"--cycles"},
                     0,
                     "cycle group:\n  src/core/ast\n  src/core/parser\n"
                     "shortest cycle:\n  src/core/ast.h:3: includes src/core/parser\n"
                     "  src/core/parser.h:2: includes src/core/ast\n"},
        QuestionCase{"DependentsOfANode",
                     {"--dependents-of", "include/util/log"},
                     0,
                     "dependents of include/util/log:\n  src/app/main\n  src/core/ast\n  src/core/parser\n"},
        QuestionCase{"AffectedByAHeader",
                     {"--affected-by", "include/util/trace.h"},
                     0,
                     "affected:\n  include/util/log\n  include/util/trace\n  src/app/main\n  src/core/ast\n"
                     "  src/core/parser\nsource files:\n  src/app/main.cpp\n  src/core/parser.cpp\n"},
        QuestionCase{"AffectedByASourceFileAlone",
                     {"--affected-by", "src/core/config.cpp"},
                     0,
                     "affected:\n  src/core/config\nsource files:\n  src/core/config.cpp\n"},
        QuestionCase{"Levels",
                     {"--levels"},
                     0,
                     // CCD: 1 + 1 + 2 + 2 + 4 + 4 + 5 over 7 nodes; a balanced tree of 7 has 17.
                     "levels:\n  0 <vector>\n  1 include/util/trace\n  1 src/ui/window\n  2 include/util/log\n"
                     "  2 src/core/config\n  3 src/core/ast (cycle)\n  3 src/core/parser (cycle)\n  4 src/app/main\n"
                     "CCD: 19.00\nACD: 2.71\nNCCD: 1.12\n"}),
    testsupport::caseName<QuestionCase>);

// b.h includes a.h only under #ifdef: a cycle that the text marks, and that
// --unconditional leaves out of every question and gate. x's header
// includes y.h always, its source only under #ifdef: the step from x to y
// names the directive that is always there.
class ConditionalTree {
public:
    // The tree has four includes, two of them conditional: b.h:3 and x.cpp:2. Leaving those out
    // keeps a.h:2 and x.h:1, the "includes: 2" expected below. The rule forbids exactly the
    // conditional step of the cycle, so one option settles both gates.
    ConditionalTree() {
        dir_.write("a.h", "#pragma once\n#include \"b.h\"\n");
        dir_.write("b.h", "#pragma once\n#ifdef WITH_A\n#include \"a.h\"\n#endif\n");
        dir_.write("x.cpp", "#ifdef WITH_Y\n#include \"y.h\"\n#endif\n");
        dir_.write("x.h", "#include \"y.h\"\n");
        dir_.write("y.h", "");
        dir_.write("rules", "forbid b.h -> a.h\n");
    }
    // Takes the arguments by value because it puts the tree options in front of them in its own
    // copy. The root is also given as search folder.
    testsupport::ProcessResult run(Names arguments) const {
        arguments.insert(arguments.begin(), {"--tree", dir_.path().string(), "-I", dir_.path().string()});
        return runProgram(kAnalyze, arguments);
    }
    std::string rules() const { return (dir_.path() / "rules").string(); }

private:
    testsupport::TempDir dir_;
};

TEST(TreeConditionalTest, TextMarksEachConditionalStep) {
    const ConditionalTree tree;
    EXPECT_EQ(tree.run({"--cycles"}).out,
              "cycle group:\n  a\n  b\nshortest cycle:\n  a.h:2: includes b\n  b.h:3: includes a (conditional)\n");
    const testsupport::ProcessResult rules = tree.run({"--rules", tree.rules()});
    // Exit status 1 reports the broken rule. The rule and its step name the files b.h and a.h,
    // although the graph itself is of components here, as the --cycles answer above shows.
    EXPECT_EQ(rules.exitCode, 1);
    EXPECT_NE(rules.out.find("forbid b.h -> a.h:\n  b.h:3: includes a.h (conditional)\n"), std::string::npos)
        << rules.out;
    // Component x has two directives that reach y, x.cpp:2 and x.h:1. The unconditional one has to
    // be named, though x.cpp comes first by name.
    EXPECT_EQ(tree.run({"--why", "x", "y"}).out, "x.h:1: includes y\n");
}

TEST(TreeConditionalTest, UnconditionalJudgesOnlyTheIncludesOutsideAnyConditional) {
    const ConditionalTree tree;
    // Each gate runs twice on the same tree: first as it is, where it must fail, then with
    // --unconditional, where it must pass. Without the first run a gate that never fires would
    // look correct.
    for (const Names& gate : {Names{"--fail-on-cycles"}, Names{"--rules", tree.rules()}}) {
        EXPECT_EQ(tree.run(gate).exitCode, 1) << gate[0];
        Names unconditional = gate;
        unconditional.emplace_back("--unconditional");
        const testsupport::ProcessResult result = tree.run(unconditional);
        EXPECT_EQ(result.exitCode, 0) << gate[0] << ": " << result.err;
        // What remains is a.h to b.h and x.h to y.h. The step from b.h back to a.h is gone, and
        // with it both the cycle and the forbidden include.
        EXPECT_NE(result.out.find("includes: 2\ncycles: 0\n"), std::string::npos) << result.out;
    }
    // With no cycle to show, --cycles prints nothing at all, not even a heading.
    EXPECT_EQ(tree.run({"--unconditional", "--cycles"}).out, "");
    const testsupport::ProcessResult json = tree.run({"--unconditional", "--format", "json"});
    EXPECT_EQ(json.out.find("\"conditional\": true"), std::string::npos) << json.out;
}

TEST(TreeAffectedTest, ReadsThePathsFromStandardInput) {
    const TreeFixture tree;
    // One path is relative to the root and one is absolute; both forms have to find their node.
    // parser.cpp is included by no file, so its change affects its own component but neither ast
    // nor main, which depend on parser.h.
    tree.write("changed.txt", "src/ui/window.h\n" + tree.path("src/core/parser.cpp") + "\n");
    // The command is built as shell text because standard input has to be redirected from a file.
    // Each path is quoted since it passes through the shell. The include folder is not given here:
    // neither changed file is reached through it.
    const std::string command = testsupport::shellQuote(testsupport::artifacts::kAnalyze) + " --tree " +
                                testsupport::shellQuote(tree.root()) + " -I " +
                                testsupport::shellQuote(tree.path("src")) + " --affected-by - <" +
                                testsupport::shellQuote(tree.path("changed.txt"));
    const testsupport::ProcessResult result = testsupport::runProcess(command);
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out,
              "affected:\n  src/core/config\n  src/core/parser\n  src/ui/window\n"
              "source files:\n  src/core/config.cpp\n  src/core/parser.cpp\n");
}

#ifndef _WIN32

// A closed standard input, or a folder, is no empty list of changes: a
// build would take it that nothing is affected.
TEST(TreeAffectedTest, AStandardInputThatCannotBeReadIsBadInputNamingIt) {
    const TreeFixture tree;
    // "<&-" closes standard input, so reading it fails with EBADF. "</" opens the root folder,
    // which succeeds, and the failure comes at the read, with EISDIR. Checking that the stream
    // opened would therefore miss the second case.
    for (const auto& [redirection, reason] : {std::pair<std::string, int>{" <&-", EBADF}, {" </", EISDIR}}) {
        const std::string command = testsupport::shellQuote(testsupport::artifacts::kAnalyze) + " --tree " +
                                    testsupport::shellQuote(tree.root()) + " --affected-by -" + redirection;
        const testsupport::ProcessResult result = testsupport::runProcess(command);
        EXPECT_EQ(result.exitCode, 2) << redirection;
        EXPECT_EQ(result.out, "") << redirection;
        // The reason is built from the error number with the system's own wording, so the test
        // does not depend on how a C library phrases it.
        EXPECT_EQ(result.err, "analyze: cannot read standard input (--affected-by -): " +
                                  std::error_code(reason, std::generic_category()).message() + "\n");
    }
}

#endif

// Runs the program for a JSON document and parses it. The exit status must be 0, so this suits no
// arguments that make a gate fail. The check is an EXPECT because ASSERT macros cannot be used in
// a function that returns a value; text that is no JSON makes parse throw, which also fails the
// test.
Json parsedTree(const TreeFixture& tree, const Names& arguments) {
    Names all{"--format", "json"};
    all.insert(all.end(), arguments.begin(), arguments.end());
    const testsupport::ProcessResult result = tree.run(all);
    EXPECT_EQ(result.exitCode, 0) << result.err;
    return Json::parse(result.out);
}

// Looks closely at one node, src/core/parser, since it has two files, lies on the cycle and has
// both dependencies and dependents. The name list is checked first because nodes and edges are
// then picked by position.
TEST(TreeJsonTest, HoldsTheGraphWithEveryDirective) {
    const TreeFixture tree;
    const Json document = parsedTree(tree, {});
    EXPECT_EQ(document["schemaVersion"], 1);
    EXPECT_EQ(document["granularity"], "component");
    Names names;
    for (const Json& node : document["nodes"])
        names.push_back(node["name"]);
    EXPECT_EQ(names, (Names{"<vector>", "include/util/log", "include/util/trace", "src/app/main", "src/core/ast",
                            "src/core/config", "src/core/parser", "src/ui/window"}));
    // Index 6 follows from the sorted names above: '<' sorts before the letters, so <vector> is 0
    // and src/core/parser is 6. A new file in the fixture can shift it.
    const Json& parser = document["nodes"][6];
    EXPECT_EQ(parser["kind"], "component");
    EXPECT_EQ(parser["files"], Json::parse(R"(["src/core/parser.cpp", "src/core/parser.h"])"));
    EXPECT_EQ(parser["direct"], Json::parse(R"(["include/util/log", "src/core/ast"])"));
    EXPECT_EQ(parser["includedBy"], Json::parse(R"(["src/app/main", "src/core/ast"])"));
    // The count is of nodes reached directly or through others, while "direct" holds just the two
    // that the component's own files include.
    EXPECT_EQ(parser["dependencyCount"], 4) << "itself, ast, log and trace";
    EXPECT_EQ(parser["dependentCount"], 3) << "itself, ast and main";
    EXPECT_EQ(parser["level"], 3);
    EXPECT_FALSE(parser.contains("dependencies")) << "only with --closure";
    EXPECT_EQ(document["nodes"][0]["kind"], "external");
    EXPECT_EQ(document["nodes"][0]["level"], 0);
    // Edges come in order of their "from" name. <vector> includes nothing, so the first edge is
    // the one from include/util/log.
    EXPECT_EQ(document["edges"][0], Json::parse(R"({"from": "include/util/log", "to": "include/util/trace",
                                                    "file": "include/util/log.h", "line": 2, "conditional": true})"));
    EXPECT_EQ(document["edges"].size(), 7U) << "parser.cpp includes parser.h within its component";
    // The flag must be true for log's edge and false for the others, ast's guarded include among
    // them.
    for (const Json& edge : document["edges"])
        EXPECT_EQ(edge["conditional"], edge["from"] == "include/util/log") << edge;
    EXPECT_EQ(document["missing"], Json::parse(R"([{"file": "src/app/main.cpp", "line": 3,
                                                   "include": "gen/version.h"}])"));
    EXPECT_EQ(document["unresolved"], Json::parse(R"([{"file": "src/app/main.cpp", "line": 4,
                                                      "include": "CONFIG_HEADER"}])"));
    // The shortest cycle is a closed walk: its first node is repeated at the end, so two nodes
    // give three entries.
    EXPECT_EQ(document["cycles"], Json::parse(R"([{"nodes": ["src/core/ast", "src/core/parser"],
                                                  "shortestCycle": ["src/core/ast", "src/core/parser", "src/core/ast"]}])"));
    EXPECT_EQ(document["violations"], Json::array());
}

TEST(TreeJsonTest, ClosureListsEveryNodeReachedBothWays) {
    const TreeFixture tree;
    const Json document = parsedTree(tree, {"--closure"});
    // Gathers the lists by node name, so the checks do not rest on positions. A name that is
    // absent yields null values, which equal none of the expected arrays.
    std::map<std::string, std::pair<Json, Json>> lists;
    for (const Json& node : document["nodes"])
        lists[node["name"]] = {node["dependencies"], node["dependents"]};
    EXPECT_EQ(lists["src/app/main"].first, Json::parse(R"(["<vector>", "include/util/log", "include/util/trace",
                                                           "src/core/ast", "src/core/parser"])"));
    EXPECT_EQ(lists["include/util/trace"].second, Json::parse(R"(["include/util/log", "src/app/main",
                                                                  "src/core/ast", "src/core/parser"])"));
    // ast is in its own list because it gets back to itself through parser. main, which is on no
    // cycle, is not in its own list above.
    EXPECT_EQ(lists["src/core/ast"].first, Json::parse(R"(["include/util/log", "include/util/trace",
                                                           "src/core/ast", "src/core/parser"])"));
}

// Each edge of a directory node is an include between two folders; a
// folder's includes among its own files (log.h of trace.h) are no edge.
TEST(TreeJsonTest, DirectoriesJoinTheirFiles) {
    const TreeFixture tree;
    const Json document = parsedTree(tree, {"--granularity", "directory"});
    Names names;
    for (const Json& node : document["nodes"])
        names.push_back(node["name"]);
    EXPECT_EQ(names, (Names{"<vector>", "include/util", "src/app", "src/core", "src/ui"}));
    // A set of pairs leaves aside the order of the edges and how many directives stand behind
    // each. The cycle of ast.h and parser.h lies within src/core and must not appear as an edge
    // from that folder to itself.
    std::set<std::pair<std::string, std::string>> edges;
    for (const Json& edge : document["edges"])
        edges.insert({edge["from"].get<std::string>(), edge["to"].get<std::string>()});
    const std::set<std::pair<std::string, std::string>> expected{
        {"src/app", "<vector>"}, {"src/app", "src/core"}, {"src/core", "include/util"}, {"src/core", "src/ui"}};
    EXPECT_EQ(edges, expected);
}

// Rules judge each directive between two files, whatever is shown.
struct GateCase {
    // One run with its gates. `outEnd` is compared with the end of standard output and `err` is
    // searched for within standard error, so an empty string in either checks nothing there.
    const char* name;
    std::string rules;  // empty: no --rules
    Names arguments;
    int exitCode;
    std::string outEnd;  // the end of standard output
    std::string err;
};

class TreeGateTest : public ::testing::TestWithParam<GateCase> {};

TEST_P(TreeGateTest, ExitsAsTheGatesSay) {
    const TreeFixture tree;
    Names arguments = GetParam().arguments;
    if (!GetParam().rules.empty()) {
        tree.write("rules.txt", GetParam().rules);
        // The rules file lies in the fixture's root and its option goes before the case's own
        // arguments, which can then be written without a path that is known only at run time.
        arguments.insert(arguments.begin(), {"--rules", tree.path("rules.txt")});
    }
    const testsupport::ProcessResult result = tree.run(arguments);
    EXPECT_EQ(result.exitCode, GetParam().exitCode) << result.err;
    const std::string end = GetParam().outEnd;
    // Has to stop the test when it fails: with output shorter than the expected end, the
    // subtraction in the next check would wrap around and substr would throw.
    ASSERT_GE(result.out.size(), end.size()) << result.out;
    EXPECT_EQ(result.out.substr(result.out.size() - end.size()), end) << result.out;
    EXPECT_NE(result.err.find(GetParam().err), std::string::npos) << result.err;
}

// Exit status 1 means a gate failed, 2 that the rules could not be parsed. A layers line runs from
// lowest to highest, and a file may include from its own layer or a lower one: with include < core
// < app the fixture passes, while with app < core main.cpp:1 reaches upward and fails. In the JSON
// and SARIF cases the output must still end in "}", since a failed gate does not cut the document
// short. MissingAloneIsReported shows that a missing include by itself leaves the status at 0.
INSTANTIATE_TEST_SUITE_P(
    Gates, TreeGateTest,
    ::testing::Values(
        GateCase{"ForbiddenIncludeFails",
                 "# the core knows no window\nforbid src/core/** -> src/ui/**\n",
                 {},
                 1,
                 "forbid src/core/** -> src/ui/**:\n  src/core/config.cpp:2: includes src/ui/window.h\n",
                 "1 includes break a rule"},
        GateCase{"LayersKeptPass", "layers include/** < src/core/** < src/app/**\n", {}, 0, "CONFIG_HEADER\n", ""},
        GateCase{"LowerLayerIncludingAHigherFails",
                 "layers src/app/** < src/core/**\n",
                 {},
                 1,
                 "layers src/app/** < src/core/**:\n  src/app/main.cpp:1: includes src/core/parser.h\n",
                 "1 includes break a rule"},
        GateCase{"BadRulesLineIsBadInput", "forbid src/** ->\n", {}, 2, "", "rules.txt:1:"},
        GateCase{"CyclesFailWhenAsked", "", {"--fail-on-cycles"}, 1, "", "1 include cycles (--fail-on-cycles)"},
        GateCase{"MissingFailsWhenAsked", "", {"--fail-on-missing"}, 1, "", "1 missing includes (--fail-on-missing)"},
        // The views narrow what is shown, never what the gates judge.
        GateCase{"CyclesFailWithTheCycleExcluded",
                 "",
                 {"--fail-on-cycles", "--exclude", "src/core/ast"},
                 1,
                 "",
                 "1 include cycles (--fail-on-cycles)"},
        GateCase{"CyclesFailOutsideTheFocus",
                 "",
                 {"--fail-on-cycles", "--focus", "src/ui/window", "--format", "json"},
                 1,
                 "}\n",
                 "1 include cycles (--fail-on-cycles)"},
        GateCase{"RuleBrokenByAnExcludedFileFails",
                 "forbid src/core/** -> src/ui/**\n",
                 {"--exclude", "src/ui/**"},
                 1,
                 "forbid src/core/** -> src/ui/**:\n  src/core/config.cpp:2: includes src/ui/window.h\n",
                 "1 includes break a rule"},
        GateCase{"RuleBrokenOutsideTheFocusFails",
                 "forbid src/core/** -> src/ui/**\n",
                 {"--focus", "include/util/log", "--format", "sarif"},
                 1,
                 "}\n",
                 "1 includes break a rule"},
        GateCase{"MissingAloneIsReported",
                 "",
                 {},
                 0,
                 "gen/version.h\nunresolved includes: 1\n  src/app/main.cpp:4: "
                 "CONFIG_HEADER\n",
                 ""}),
    testsupport::caseName<GateCase>);

TEST(TreeFormatTest, SarifHoldsTheViolationAtItsDirective) {
    const TreeFixture tree;
    tree.write("rules.txt", "forbid src/core/** -> src/ui/**\n");
    const testsupport::ProcessResult result = tree.run({"--rules", tree.path("rules.txt"), "--format", "sarif"});
    EXPECT_EQ(result.exitCode, 1);
    const Json log = Json::parse(result.out);
    EXPECT_EQ(log["version"], "2.1.0");
    const Json& results = log["runs"][0]["results"];
    // An ASSERT, because the next lines index into the results. The fixture's own cycle is
    // reported even though no option asked for cycles, and it comes after the violation.
    ASSERT_EQ(results.size(), 2U) << "the violation and the cycle";
    const Json& location = results[0]["locations"][0]["physicalLocation"];
    // The path is relative to the root, not the absolute path of the temporary folder.
    EXPECT_EQ(location["artifactLocation"]["uri"], "src/core/config.cpp");
    EXPECT_EQ(location["region"]["startLine"], 2);
}

TEST(TreeFormatTest, HtmlIsOnePageInBothModes) {
    const TreeFixture tree;
    const analyzetool::ProjectFixture project;
    // The program runs once for --tree and once for a project directory while the array is filled.
    // Each result is paired with a quoted node name that its page has to contain.
    const std::pair<testsupport::ProcessResult, std::string> pages[] = {
        {tree.run({"--format", "html"}), "\"src/core/parser\""},
        {runProgram(kAnalyze, {"--external", "--format", "html", project.directory()}), "\"sub/util\""}};
    for (const auto& [result, node] : pages) {
        EXPECT_EQ(result.exitCode, 0) << result.err;
        EXPECT_EQ(result.out.rfind("<!DOCTYPE html>", 0), 0U) << result.out.substr(0, 100);
        EXPECT_NE(result.out.find(node), std::string::npos) << node;
    }
}

// Nodes n0, n1, ... in name order: <vector>, include/util/log,
// include/util/trace, src/app/main, src/core/ast, src/core/config,
// src/core/parser, src/ui/window.
TEST(TreeFormatTest, DotDrawsConditionalIncludesDashedAndCyclesRed) {
    const TreeFixture tree;
    const testsupport::ProcessResult result = tree.run({"--format", "dot"});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    // log.h's include of trace.h is the conditional one. The next two edges are from ast to
    // parser, on the cycle, and from main to parser, on none. The last pattern ends right after
    // the node name, so it also proves that an ordinary edge carries no style.
    EXPECT_NE(result.out.find("  n1 -> n2 [style=dashed];\n"), std::string::npos) << result.out;
    EXPECT_NE(result.out.find("  n4 -> n6 [color=red];\n"), std::string::npos) << result.out;
    EXPECT_NE(result.out.find("  n3 -> n6;\n"), std::string::npos) << result.out;
}

// A document the program writes holds the bytes its writer gives for the
// same tree, on every system: no line end is translated on the way out.
struct DocumentCase {
    // `name` is both the test case's name and the value passed to --format, so it must be spelled
    // as the program expects it.
    const char* name;
    std::function<void(std::ostream&, const analyze::TreeAnalysis&)> write;
};

class TreeDocumentTest : public ::testing::TestWithParam<DocumentCase> {};

TEST_P(TreeDocumentTest, ProgramWritesTheWritersBytes) {
    const TreeFixture tree;
    const testsupport::ProcessResult result = tree.run({"--format", GetParam().name});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    // These options must mirror what TreeFixture::run passes: the same root, the same folders in
    // the same order, and components, the granularity the program uses when none is given. Any
    // difference would show up as a difference in the bytes.
    analyze::TreeScanOptions options;
    options.root = tree.root();
    options.includeDirs = {tree.path("src"), tree.path("include")};
    std::ostringstream expected;
    GetParam().write(expected, analyze::analyzeTree(options, analyze::Granularity::component));
    // Makes sure the document has a line end at all; without one the comparison could not show a
    // translated line end.
    ASSERT_NE(expected.str().find('\n'), std::string::npos);
    EXPECT_EQ(result.out, expected.str());
}

INSTANTIATE_TEST_SUITE_P(
    Formats, TreeDocumentTest,
    ::testing::Values(DocumentCase{"html",
                                   [](std::ostream& out, const analyze::TreeAnalysis& analysis) {
                                       analyze::writeHtmlReport(out,
                                                                analyze::treeDocument(analysis, analysis.graph, {}));
                                   }},
                      DocumentCase{"json",
                                   [](std::ostream& out, const analyze::TreeAnalysis& analysis) {
                                       analyze::writeJson(out, analyze::treeDocument(analysis, analysis.graph, {}));
                                   }},
                      DocumentCase{"dot",
                                   [](std::ostream& out, const analyze::TreeAnalysis& analysis) {
                                       analyze::writeDot(out, analysis.graph);
                                   }},
                      DocumentCase{"sarif",
                                   [](std::ostream& out, const analyze::TreeAnalysis& analysis) {
                                       // The list of violations is empty because the run has no
                                       // --rules. The cycle is passed all the same, as the program
                                       // reports it without being asked.
                                       analyze::writeSarif(out, {}, analyze::findCycles(analysis.graph), analysis.root);
                                   }}),
    testsupport::caseName<DocumentCase>);

// The views: without matching nodes, a node's neighbourhood, without
// implied includes, folders as clusters.
struct ViewCase {
    // `nodes` is the complete list in the order of the document, while `edges` is just a count.
    const char* name;
    Names arguments;
    Names nodes;
    std::size_t edges;
    // A file added to the fixture (path, text), when the name is not empty.
    std::pair<std::string, std::string> extra;
};

class TreeViewTest : public ::testing::TestWithParam<ViewCase> {};

TEST_P(TreeViewTest, ShowsThePartAskedFor) {
    const TreeFixture tree;
    // The extra file has to be there before the program scans the tree.
    if (!GetParam().extra.first.empty())
        tree.write(GetParam().extra.first, GetParam().extra.second);
    const Json document = parsedTree(tree, GetParam().arguments);
    Names nodes;
    for (const Json& node : document["nodes"])
        nodes.push_back(node["name"]);
    EXPECT_EQ(nodes, GetParam().nodes);
    EXPECT_EQ(document["edges"].size(), GetParam().edges);
}

// Exclude leaves log to trace as the one edge whose two ends both remain; window stays as a node
// without edges. Focus follows includes in both directions, one step unless --depth says more:
// from log that gives trace and parser with 2 edges. Two steps add ast and main, and with them
// main to parser and both edges of the cycle, 5 in all; <vector> is three steps away. In Reduce
// the added tool.cpp makes a fifth folder edge, src/app to include/util, which is dropped because
// src/core already leads there, so 4 remain.
INSTANTIATE_TEST_SUITE_P(Views, TreeViewTest,
                         ::testing::Values(ViewCase{"Exclude",
                                                    {"--exclude", "src/core/**", "--exclude", "<*>"},
                                                    {"include/util/log", "include/util/trace", "src/app/main",
                                                     "src/ui/window"},
                                                    1,
                                                    {}},
                                           ViewCase{"Focus",
                                                    {"--focus", "include/util/log.h"},
                                                    {"include/util/log", "include/util/trace", "src/core/parser"},
                                                    2,
                                                    {}},
                                           ViewCase{"FocusFarther",
                                                    {"--focus", "include/util/log", "--depth", "2"},
                                                    {"include/util/log", "include/util/trace", "src/app/main",
                                                     "src/core/ast", "src/core/parser"},
                                                    5,
                                                    {}},
                                           // src/app includes include/util directly and through src/core.
                                           ViewCase{"Reduce",
                                                    {"--granularity", "directory", "--reduce"},
                                                    {"<vector>", "include/util", "src/app", "src/core", "src/ui"},
                                                    4,
                                                    {"src/app/tool.cpp", "#include <util/log.h>\n"}}),
                         testsupport::caseName<ViewCase>);

TEST(TreeFormatTest, ClusterDrawsEachFolder) {
    const TreeFixture tree;
    const testsupport::ProcessResult result = tree.run({"--format", "dot", "--cluster"});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    // Graphviz draws a box only around a subgraph whose name begins with "cluster", so the prefix
    // matters as much as the folder's name.
    EXPECT_NE(result.out.find("subgraph \"cluster_src/core\""), std::string::npos) << result.out;
}

// Input the analysis cannot start from, and command lines that mix the modes.
struct TreeBadInputCase {
    // `cause` is a part of the message, long enough to tell this failure from another that also
    // exits 2.
    const char* name;
    Names arguments;  // "ROOT" stands for the fixture's root
    std::string cause;
};

class TreeBadInputTest : public ::testing::TestWithParam<TreeBadInputCase> {};

TEST_P(TreeBadInputTest, ExitsTwoNamingTheCause) {
    const TreeFixture tree;
    // The text breaks off inside an object, so it can never parse as JSON. It is written in each
    // case but named only by CompileDatabaseThatIsNoJson.
    tree.write("compile_commands.json", "[{\"directory\": 1");
    Names arguments;
    for (const std::string& argument : GetParam().arguments)
        arguments.push_back(argument.compare(0, 4, "ROOT") == 0 ? tree.root() + argument.substr(4) : argument);
    // Calls the program directly instead of through TreeFixture::run, which would add --tree and
    // search folders and spoil the cases that are about leaving those out or giving them wrongly.
    const testsupport::ProcessResult result = runProgram(kAnalyze, arguments);
    EXPECT_EQ(result.exitCode, 2);
    // Nothing may reach standard output, so a caller that reads it cannot take a failed run for an
    // answer.
    EXPECT_EQ(result.out, "");
    EXPECT_NE(result.err.find(GetParam().cause), std::string::npos) << result.err;
}

// SecondFolderAfterOneIncludeDir fails because -I takes a single value: ROOT/include is left over
// and counts as DIRECTORY. An empty -I is reported under the long name, --include-dir. An unknown
// node and an excluded one get different messages: src/ui/window exists in the tree, but --exclude
// removed it from the graph that the question is asked of.
INSTANTIATE_TEST_SUITE_P(
    CommandLines, TreeBadInputTest,
    ::testing::Values(
        TreeBadInputCase{"RootThatIsNot", {"--tree", "ROOT/absent"}, "absent"},
        TreeBadInputCase{"UnknownNode", {"--tree", "ROOT", "--why", "src/app/main", "nosuch"}, "nosuch is no node"},
        TreeBadInputCase{"NodeWithoutItsFolderGetsTheNamesakes",
                         {"--tree", "ROOT", "--granularity", "file", "--dependents-of", "parser.h"},
                         "parser.h is no node of the graph; did you mean src/core/parser.h?"},
        TreeBadInputCase{"MisspeltNodeGetsTheNearest",
                         {"--tree", "ROOT", "--dependents-of", "src/core/parsr"},
                         "src/core/parsr is no node of the graph; did you mean src/core/parser?"},
        // Several folders are several -I, as for a compiler.
        TreeBadInputCase{"SecondFolderAfterOneIncludeDir",
                         {"--tree", "ROOT", "-I", "ROOT/src", "ROOT/include"},
                         "DIRECTORY and --tree cannot be given together"},
        TreeBadInputCase{"CompileDatabaseThatIsNoJson",
                         {"--tree", "ROOT", "--compile-commands", "ROOT/compile_commands.json"},
                         "compile_commands.json"},
        TreeBadInputCase{"RulesFileThatIsNot", {"--tree", "ROOT", "--rules", "ROOT/absent.rules"}, "absent.rules"},
        // A folder opens as a stream and would read as no rules at all.
        TreeBadInputCase{
            "RulesFileThatIsAFolder", {"--tree", "ROOT", "--rules", "ROOT/src"}, "src: cannot be read: Is a directory"},
        // An empty name is the command line's fault, whatever the option.
        TreeBadInputCase{"EmptyRoot", {"--tree", ""}, "analyze: --tree takes a folder, not an empty name (see"},
        TreeBadInputCase{"EmptyIncludeDir",
                         {"--tree", "ROOT", "-I", ""},
                         "analyze: --include-dir takes a folder, not an empty name (see"},
        TreeBadInputCase{"EmptyQuoteDir", {"--tree", "ROOT", "--iquote", ""}, "--iquote takes a folder, not an empty"},
        TreeBadInputCase{"EmptySystemDir", {"--tree", "ROOT", "--isystem", ""}, "--isystem takes a folder, not an"},
        TreeBadInputCase{"EmptyCompileDatabase",
                         {"--tree", "ROOT", "--compile-commands", ""},
                         "analyze: --compile-commands takes a file or a folder, not an empty name (see"},
        TreeBadInputCase{"EmptyRulesFile", {"--tree", "ROOT", "--rules", ""}, "--rules takes a file, not an empty"},
        TreeBadInputCase{"TreeOptionWithoutTree", {"--granularity", "file", "ROOT"}, "--granularity needs --tree"},
        TreeBadInputCase{"DirectoryOptionWithTree", {"--tree", "ROOT", "--external"}, "--external is for one"},
        TreeBadInputCase{"PackageWithTree", {"--tree", "ROOT", "top"}, "DIRECTORY and --tree cannot be given together"},
        TreeBadInputCase{"SarifWithoutTree", {"--format", "sarif", "ROOT"}, "--format sarif needs --tree"},
        TreeBadInputCase{"UnknownGranularity", {"--tree", "ROOT", "--granularity", "module"}, "module"},
        TreeBadInputCase{"DepthWithoutFocus", {"--tree", "ROOT", "--depth", "2"}, "--depth needs --focus"},
        TreeBadInputCase{"QuestionAboutAnExcludedNode",
                         {"--tree", "ROOT", "--exclude", "src/ui/**", "--dependents-of", "src/ui/window"},
                         "not in the graph shown"}),
    testsupport::caseName<TreeBadInputCase>);

}  // namespace
