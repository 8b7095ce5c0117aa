// The questions analyze answers about the graph: cycles, why-chains,
// dependents, and the lists as the analyzer keeps them.

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "tests/analyze/AnalyzeProgram.h"
#include "tests/support/CaseName.h"

namespace {

using testsupport::runProgram;
using testsupport::artifacts::kAnalyze;

// Each test gets a project tree of its own and puts its question to the analyze program itself, so
// it can check the exit code and the exact output.
class QuestionsTest : public ::testing::Test {
protected:
    testsupport::ProcessResult ask(const std::vector<std::string>& question) const {
        std::vector<std::string> arguments{"--external", project.directory()};
        arguments.insert(arguments.end(), question.begin(), question.end());
        return runProgram(kAnalyze, arguments);
    }

    analyzetool::ProjectFixture project;
};

// The group of four holds a cycle of three and one of four through ring1.
TEST_F(QuestionsTest, CyclesGiveEachGroupAndAShortestCycle) {
    const testsupport::ProcessResult result = ask({"--cycles"});
    EXPECT_EQ(result.exitCode, 0);
    // spur belongs to the group because it lies on the cycle of four, but the shortest cycle
    // leaves it out. The group is in byte order, and the cycle names its first package again at
    // the end.
    EXPECT_EQ(result.out,
              "cycle group:\n  ring1\n  ring2\n  ring3\n  spur\n"
              "shortest cycle: ring1 -> ring2 -> ring3 -> ring1\n");
}

// The search meets "base", done with before, from inside the cycle.
TEST(CycleSearchTest, FindsACycleThatIncludesAPackageSeenBefore) {
    const testsupport::TempDir dir;
    dir.write("base.h", "");
    // The answers name c1 and c2 without an extension: a header and a source of one name count as
    // one package.
    dir.write("base.cpp", "");
    dir.write("c1.h", "#include \"c2.h\"\n");
    dir.write("c1.cpp", "");
    dir.write("c2.h", "#include \"c1.h\"\n#include \"base.h\"\n");
    dir.write("c2.cpp", "");
    const testsupport::ProcessResult result = runProgram(kAnalyze, {"--cycles", dir.path().string()});
    EXPECT_EQ(result.exitCode, 0);
    // base is not in the group: c2 includes it, but base includes nothing, so no way leads back
    // from it.
    EXPECT_EQ(result.out, "cycle group:\n  c1\n  c2\nshortest cycle: c1 -> c2 -> c1\n");
}

TEST_F(QuestionsTest, DiamondsAloneHaveNoCycles) {
    analyzetool::ProjectFixture diamond;
    for (const char* name : {"ring1", "ring2", "ring3", "spur"}) {
        // Empty headers for the four packages of the cycle group take their includes away; the
        // rest of the fixture's tree stays.
        diamond.write(std::string(name) + ".h", "");
    }
    const testsupport::ProcessResult result = runProgram(kAnalyze, {"--external", diamond.directory(), "--cycles"});
    EXPECT_EQ(result.exitCode, 0);
    // Without a cycle there is no output, not even a heading, and the exit code is still 0.
    EXPECT_EQ(result.out, "");
}

struct WhyCase {
    const char* name;
    std::string from;
    std::string to;
    // Without the line end; empty when no chain is to be printed.
    std::string chain;
    // 0 for a chain found, 1 for two known names with no chain between them, 2 for a name the
    // analysis does not know.
    int exitCode;
};

// WithParamInterface adds the parameter alone. TestWithParam would bring in ::testing::Test a
// second time beside the one QuestionsTest has, and make the base ambiguous.
class WhyTest : public QuestionsTest, public ::testing::WithParamInterface<WhyCase> {};

TEST_P(WhyTest, PrintsOneShortestChain) {
    const WhyCase& param = GetParam();
    const testsupport::ProcessResult result = ask({"--why", param.from, param.to});
    EXPECT_EQ(result.exitCode, param.exitCode) << result.err;
    // A question without a chain prints nothing, not even an empty line, so the line end is added
    // to a non-empty chain alone.
    EXPECT_EQ(result.out, param.chain.empty() ? "" : param.chain + "\n");
}

// left and right depend on bottom too, but config comes before them in byte order. A chain from a
// name to itself takes a real cycle: ring1 goes round its ring, while top gets exit code 1, not a
// chain of no steps.
INSTANTIATE_TEST_SUITE_P(
    Chains, WhyTest,
    ::testing::Values(WhyCase{"FirstInByteOrderOfTheShortest", "top", "bottom", "top -> config -> bottom", 0},
                      WhyCase{"ToAnExternalName", "top", "stdio", "top -> stdio", 0},
                      WhyCase{"ThroughHeaderPackages", "top", analyzetool::kNotUtf8Name,
                              "top -> config -> sub/util -> " + analyzetool::kNotUtf8Name, 0},
                      // Through spur would be one step longer.
                      WhyCase{"AroundACycle", "ring1", "ring1", "ring1 -> ring2 -> ring3 -> ring1", 0},
                      WhyCase{"NotAgainstTheIncludes", "bottom", "top", "", 1},
                      WhyCase{"NotToItselfWithoutACycle", "top", "top", "", 1},
                      WhyCase{"FromANameOutsideTheAnalysis", "nosuch", "top", "", 2},
                      WhyCase{"ToANameOutsideTheAnalysis", "top", "nosuch", "", 2}),
    testsupport::caseName<WhyCase>);

// --why takes exactly two names, so the directory may follow it.
TEST_F(QuestionsTest, WhyBeforeTheDirectory) {
    const testsupport::ProcessResult result =
        runProgram(kAnalyze, {"--why", "top", "bottom", "--external", project.directory()});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out, "top -> config -> bottom\n");
}

struct DependentsCase {
    const char* name;
    std::string of;
    // The lines under the heading, each with two blanks before the name and a line end after it;
    // empty for a package nothing depends on.
    std::string listed;
};

class DependentsTest : public QuestionsTest, public ::testing::WithParamInterface<DependentsCase> {};

TEST_P(DependentsTest, ListsEveryPackageThatDependsOnTheName) {
    const testsupport::ProcessResult result = ask({"--dependents-of", GetParam().of});
    EXPECT_EQ(result.exitCode, 0);
    // The heading is printed even for an empty list, so top gives just "dependents of top:".
    EXPECT_EQ(result.out, "dependents of " + GetParam().of + ":\n" + GetParam().listed);
}

// The lists reach past direct includes: bottom has top, which comes to it through config. top is
// named once although left depends on bottom as well and leads there too.
INSTANTIATE_TEST_SUITE_P(
    Names, DependentsTest,
    ::testing::Values(DependentsCase{"Directly", "left", "  top\n"},
                      DependentsCase{"ThroughADiamond", "bottom", "  config\n  left\n  right\n  top\n"},
                      DependentsCase{"OfAnExternalName", analyzetool::kNotUtf8Name, "  config\n  sub/util\n  top\n"},
                      DependentsCase{"OfARoot", "top", ""}),
    testsupport::caseName<DependentsCase>);

// --repeats prints each list exactly as collectDependencies gives it.
TEST_F(QuestionsTest, RepeatsPrintTheAnalyzersOwnLists) {
    const testsupport::ProcessResult result = ask({"--repeats"});
    EXPECT_EQ(result.exitCode, 0);
    const std::vector<std::string> names{"bottom",
                                         "config",
                                         "left",
                                         "right",
                                         "ring1",
                                         "ring2",
                                         "ring3",
                                         "spur",
                                         "sub/util",
                                         "top",
                                         "stdio",
                                         "other/thing",
                                         analyzetool::kNotUtf8Name};
    // The expected text is built from the analyzer's own results, so the test holds the program to
    // printing them unchanged, order and repeats included.
    const auto analyzer = analyzetool::analyzeLikeTheTool(project.directory(), names);
    std::vector<std::string> roots;
    std::vector<std::string> cycleRoots;
    analyzer->findRoots(roots, cycleRoots);
    std::string expected = analyzetool::headedList("roots", roots) + analyzetool::headedList("cycle roots", cycleRoots);
    bool repeatsSeen = false;
    for (const char* package :
         {"bottom", "config", "left", "right", "ring1", "ring2", "ring3", "spur", "sub/util", "top"}) {
        std::vector<std::string> list;
        analyzer->collectDependencies(package, list);
        expected += analyzetool::headedList(std::string("dependencies of ") + package, list);
        // A set drops repeats, so it is smaller than a list that names something twice: x, y, x
        // makes a list of 3 and a set of 2.
        repeatsSeen = repeatsSeen || std::set<std::string>(list.begin(), list.end()).size() < list.size();
    }
    EXPECT_EQ(result.out, expected);
    // Without a repeat in some list, output with the repeats removed would pass the comparison
    // above as well.
    EXPECT_TRUE(repeatsSeen);
}

// a -> b -> c, and c -> b and d: b and c include each other. Every list and
// question means what a reaches over direct includes; --repeats alone shows
// the analyzer's own lists, whose walk does not go between b and c.
struct ReachabilityCase {
    const char* name;
    std::vector<std::string> question;
    std::string out;
};

class ReachabilityTest : public ::testing::TestWithParam<ReachabilityCase> {};

TEST_P(ReachabilityTest, ListsAndQuestionsAgree) {
    const testsupport::TempDir dir;
    analyzetool::writeMutualIncludes(dir);
    std::vector<std::string> arguments = GetParam().question;
    arguments.push_back(dir.path().string());
    const testsupport::ProcessResult result = runProgram(kAnalyze, arguments);
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out, GetParam().out);
}

// b and c reach themselves through each other, so their default lists hold their own names. The
// analyzer's list for b has c alone, without b and d. In the levels case CCD is 4 + 3 + 3 + 1 = 11
// and ACD is 11 / 4 = 2.75. NCCD divides CCD by that of a balanced binary tree of as many nodes, 5
// * log2(5) - 4 = 7.61, which gives 1.45.
INSTANTIATE_TEST_SUITE_P(
    MutualIncludes, ReachabilityTest,
    ::testing::Values(ReachabilityCase{"DefaultLists",
                                       {},
                                       "roots:\n  a\ncycle roots:\n"
                                       "direct dependencies of a:\n  b\ndependencies of a:\n  b\n  c\n  d\n"
                                       "direct dependencies of b:\n  c\ndependencies of b:\n  b\n  c\n  d\n"
                                       "direct dependencies of c:\n  b\n  d\ndependencies of c:\n  b\n  c\n  d\n"
                                       "direct dependencies of d:\ndependencies of d:\n"},
                      ReachabilityCase{"DependentsOf", {"--dependents-of", "d"}, "dependents of d:\n  a\n  b\n  c\n"},
                      ReachabilityCase{"Why", {"--why", "a", "d"}, "a -> b -> c -> d\n"},
                      // CCD: a needs 4, b and c 3 each, d 1.
                      ReachabilityCase{
                          "Levels",
                          {"--levels"},
                          "levels:\n  1 d\n  2 b (cycle)\n  2 c (cycle)\n  3 a\nCCD: 11.00\nACD: 2.75\nNCCD: 1.45\n"},
                      ReachabilityCase{"RepeatsAreTheAnalyzers",
                                       {"--repeats"},
                                       "roots:\n  a\ncycle roots:\n"
                                       "dependencies of a:\n  c\n  b\ndependencies of b:\n  c\n"
                                       "dependencies of c:\n  b\n  d\ndependencies of d:\n"}),
    testsupport::caseName<ReachabilityCase>);

}  // namespace
