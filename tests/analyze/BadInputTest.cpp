// Command lines analyze cannot answer: a message on standard error that
// names the cause, exit status 2, nothing on standard output.

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "tests/analyze/AnalyzeProgram.h"
#include "tests/support/CaseName.h"

namespace {

// "DIR" in an argument stands for the fixture's directory.
struct BadInputCase {
    const char* name;
    std::vector<std::string> arguments;
    std::string cause;
};

class BadInputTest : public ::testing::TestWithParam<BadInputCase> {};

TEST_P(BadInputTest, ExitsTwoNamingTheCause) {
    const analyzetool::ProjectFixture project;
    std::vector<std::string> arguments;
    for (std::string argument : GetParam().arguments) {
        if (argument.compare(0, 3, "DIR") == 0)
            argument = project.directory() + argument.substr(3);
        arguments.push_back(argument);
    }
    const testsupport::ProcessResult result = testsupport::runProgram(testsupport::artifacts::kAnalyze, arguments);
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_EQ(result.out, "");
    EXPECT_NE(result.err.find(GetParam().cause), std::string::npos) << result.err;
}

INSTANTIATE_TEST_SUITE_P(
    CommandLines, BadInputTest,
    ::testing::Values(
        BadInputCase{"UnknownOption", {"--bogus", "DIR"}, "--bogus"},
        BadInputCase{"NoDirectory", {"--external"}, "no DIRECTORY given"},
        BadInputCase{"WhyWithOneName", {"DIR", "--why", "top"}, "--why"},
        BadInputCase{"DependentsWithoutName", {"DIR", "--dependents-of"}, "--dependents-of"},
        BadInputCase{"UnknownFormat", {"--format", "xml", "DIR"}, "xml"},
        BadInputCase{"TwoQuestions", {"--cycles", "--dependents-of", "top", "DIR"}, "cannot be given together"},
        BadInputCase{"RepeatsInJson", {"--repeats", "--format", "json", "DIR"}, "cannot be given together"},
        BadInputCase{"PackageWithoutFiles", {"DIR", "top", "nosuch"}, "package nosuch has no files"},
        BadInputCase{"DirectoryThatIsNot", {"DIR/absent"}, "cannot read directory"},
        BadInputCase{"DirectoryThatIsAFile", {"DIR/top.h"}, "cannot read directory"},
        BadInputCase{"WhyUnknownName",
                     {"--external", "DIR", "--why", "top", "nosuch"},
                     "nosuch is not a package of the analysis"},
        BadInputCase{
            "DependentsOfUnknownName", {"DIR", "--dependents-of", "stdio"}, "stdio is not a package of the analysis"},
        BadInputCase{"NameWithoutItsFolderGetsTheNamesake",
                     {"--external", "DIR", "--dependents-of", "thing"},
                     "thing is not a package of the analysis; did you mean other/thing?"},
        BadInputCase{"MisspeltNameGetsTheNearest",
                     {"DIR", "--dependents-of", "rin1"},
                     "rin1 is not a package of the analysis; did you mean ring1?"}),
    testsupport::caseName<BadInputCase>);

// A limit only the repeat-keeping lists could reach is refused in one line.
TEST(MaxListLengthTest, WithoutRepeatsIsRefused) {
    const analyzetool::ProjectFixture project;
    const testsupport::ProcessResult result =
        testsupport::runProgram(testsupport::artifacts::kAnalyze, {"--max-list-length", "3", project.directory()});
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err,
              testsupport::textModeOutput("analyze: --max-list-length needs --repeats (see analyze --help)\n"));
}

// A command line that is wrong gets one line that says why in words, and
// where to read more; never the whole usage, nor CLI11's own texts.
TEST(WrongCommandLineTest, PrintsOneSentenceAndSeeHelp) {
    const analyzetool::ProjectFixture project;
    const std::string dir = project.directory();
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{}, "no DIRECTORY given (nor --tree ROOT)"},
        // The option took the directory for its value.
        {{"--dependents-of", dir}, "no DIRECTORY given (nor --tree ROOT)"},
        {{dir, "--format"}, "--format needs one of text, json, dot, sarif, html"},
        {{"--format", "xml", dir}, "--format takes one of text, json, dot, sarif, html, not 'xml'"},
        {{"--bogus", dir}, "unknown argument --bogus"},
        {{dir, "--why", "top"}, "--why needs A B"},
        {{"--tree"}, "--tree needs ROOT"},
        {{"--cycles", "--levels", dir}, "--cycles and --levels cannot be given together"},
        {{"--repeats", "--max-list-length", "many", dir},
         "--max-list-length takes a whole number from 0 to 268435456, not 'many'"},
        {{"--tree", dir, "--focus", "top", "--depth", "0"}, "--depth takes a whole number of at least 1, not '0'"},
        {{"--tree", dir, "--granularity", "module"},
         "--granularity takes one of file, component, directory, not 'module'"},
        {{dir, "--tree", dir}, "DIRECTORY and --tree cannot be given together"},
        {{"--tree", dir, "--external"}, "--external is for one DIRECTORY, not --tree"},
        {{dir, "-I", dir}, "--include-dir needs --tree"}};
    for (const auto& [arguments, sentence] : cases) {
        const testsupport::ProcessResult result = testsupport::runProgram(testsupport::artifacts::kAnalyze, arguments);
        EXPECT_EQ(result.exitCode, 2) << testsupport::joined(arguments);
        EXPECT_EQ(result.out, "") << testsupport::joined(arguments);
        EXPECT_EQ(result.err, testsupport::textModeOutput("analyze: " + sentence + " (see analyze --help)\n"))
            << testsupport::joined(arguments);
    }
}

TEST(HelpTest, DescribesEveryOptionAndTheExitStatus) {
    const testsupport::ProcessResult result = testsupport::runProgram(testsupport::artifacts::kAnalyze, {"--help"});
    EXPECT_EQ(result.exitCode, 0);
    for (const char* text :
         {"--external", "--repeats", "--cycles", "--why", "a shortest cycle through A", "--dependents-of", "--format",
          "Exit status", "\\u00XX", "--tree", "--granularity", "--affected-by", "--rules", "--fail-on-cycles",
          "--fail-on-missing", "--closure", "--focus", "--exclude", "With --tree: 0 when"})
        EXPECT_NE(result.out.find(text), std::string::npos) << text;
    EXPECT_EQ(result.err, "");
}

TEST(HelpTest, FitsEightyColumns) {
    const testsupport::ProcessResult result = testsupport::runProgram(testsupport::artifacts::kAnalyze, {"--help"});
    std::istringstream lines(result.out);
    std::size_t count = 0;
    for (std::string line; std::getline(lines, line); ++count)
        EXPECT_LE(line.size(), 80u) << line;
    EXPECT_GT(count, 40u);
}

}  // namespace
