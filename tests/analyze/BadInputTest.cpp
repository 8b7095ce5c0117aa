// Command lines analyze cannot answer: a message on standard error that
// names the cause, exit status 2, nothing on standard output.

#include <gtest/gtest.h>

#include <cstddef>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "tests/analyze/AnalyzeProgram.h"
#include "tests/support/CaseName.h"
#include "tests/support/HelpLayout.h"
#include "tools/analyze/Options.h"

namespace {

// "DIR" in an argument stands for the fixture's directory.
struct BadInputCase {
    // Goes through caseName to become part of the test's name, where GoogleTest takes only
    // letters, digits and underscores and no name twice within the suite.
    const char* name;
    // What follows the program's name on the command line, in order. Only a "DIR" at the very
    // start of an argument is replaced, so "DIR/absent" works and "x/DIR" would be passed as it
    // stands.
    std::vector<std::string> arguments;
    // A part of the expected message, not the whole of it: it may stand anywhere in standard
    // error, so the words around it can change without breaking the case.
    std::string cause;
};

class BadInputTest : public ::testing::TestWithParam<BadInputCase> {};

// Turns the case's arguments into real paths, runs the program once and checks the three promises
// of a refusal: status 2, an empty standard output and the cause on standard error.
TEST_P(BadInputTest, ExitsTwoNamingTheCause) {
    // Made anew for each case and kept until the run is over, because the replaced arguments point
    // into its directory.
    const analyzetool::ProjectFixture project;
    std::vector<std::string> arguments;
    // Taken by value, since GetParam() gives a constant case and the loop may rewrite the
    // argument.
    for (std::string argument : GetParam().arguments) {
        // An argument shorter than three characters, even an empty one, simply compares unequal,
        // so substr(3) is reached only when there are three characters to skip. "DIR/top.h"
        // becomes the project directory followed by "/top.h"; a plain "DIR" leaves an empty rest
        // and becomes the directory itself.
        if (argument.compare(0, 3, "DIR") == 0)
            argument = project.directory() + argument.substr(3);
        arguments.push_back(argument);
    }
    const testsupport::ProcessResult result = testsupport::runProgram(testsupport::artifacts::kAnalyze, arguments);
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_EQ(result.out, "");
    EXPECT_NE(result.err.find(GetParam().cause), std::string::npos) << result.err;
}

// Some cases are wrong by their words alone, such as an option without its value; others are well
// formed and fail only against the fixture. There, stdio is a header that top includes but no
// package without --external, so asking for its dependents is refused. With --external other/thing
// is known, and the bare "thing" gets it as a suggestion. "rin1" is one inserted letter from ring1
// but two changes from ring2 or ring3, so ring1 is the name to suggest.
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
    // The directory exists and 3 is a number the option accepts, which leaves the absent --repeats
    // as the only thing to complain about.
    const analyzetool::ProjectFixture project;
    const testsupport::ProcessResult result =
        testsupport::runProgram(testsupport::artifacts::kAnalyze, {"--max-list-length", "3", project.directory()});
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_EQ(result.out, "");
    // The whole of standard error is compared, so a second line or an appended usage text would
    // fail here, which a search for the sentence would not notice.
    EXPECT_EQ(result.err,
              testsupport::textModeOutput("analyze: --max-list-length needs --repeats (see analyze --help)\n"));
}

// The analyzer's most, 2^28 names, passed 6 GB before anything was
// printed: by default a list is left out before it would pass about 1 GiB,
// 32 bytes a name, and the help says so.
TEST(MaxListLengthTest, DefaultFitsInAboutAGibibyte) {
    // The first element stands for the program's name, as in main, and the count passed to the
    // parser must match the array. The limit is not given, so the parsed value is the default.
    const char* const arguments[] = {"analyze", "--repeats", "packages"};
    // Calls the parser directly instead of running the program, so that the default can be read as
    // a number without building a list long enough to reach it.
    const analyze::ParsedCommandLine parsed = analyze::parseCommandLine(3, arguments);
    // Has to be an ASSERT: the next line dereferences the optional, which must not happen when
    // parsing failed.
    ASSERT_TRUE(parsed.options.has_value());
    // 2^25 is 33554432 names; at 32 bytes each that makes 2^30 bytes, exactly 1 GiB. The help text
    // searched for below spells out the same number, so a new default has to be changed in both
    // places.
    EXPECT_EQ(parsed.options->maxListLength, std::size_t{1} << 25);
    const testsupport::ProcessResult help = testsupport::runProgram(testsupport::artifacts::kAnalyze, {"--help"});
    EXPECT_NE(help.out.find("(default 33554432, about 1 GiB: 32 bytes a name of up"), std::string::npos) << help.out;
}

// A command line that is wrong gets one line that says why in words, and
// where to read more; never the whole usage, nor CLI11's own texts.
TEST(WrongCommandLineTest, PrintsOneSentenceAndSeeHelp) {
    const analyzetool::ProjectFixture project;
    const std::string dir = project.directory();
    // Each row pairs the arguments with the bare sentence; the loop adds what surrounds it. Where
    // a row lacks two things, the expected sentence fixes which is reported first: a directory
    // with --exact has neither --tree nor --compile-commands and must hear about --tree, and only
    // once --tree is given about --compile-commands. In the same way --format make asks for --tree
    // first and then for --exact.
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{}, "no DIRECTORY given (nor --tree ROOT)"},
        // The option took the directory for its value.
        {{"--dependents-of", dir}, "no DIRECTORY given (nor --tree ROOT)"},
        // One GLOB each: the word after it is no GLOB of it.
        {{"--tree", dir, "--exclude", "x*", dir}, "DIRECTORY and --tree cannot be given together"},
        {{"--tree", dir, "--skip", "x*", dir}, "DIRECTORY and --tree cannot be given together"},
        {{dir, "--format"}, "--format needs one of text, json, dot, sarif, html, make"},
        {{"--format", "xml", dir}, "--format takes one of text, json, dot, sarif, html, make, not 'xml'"},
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
        {{"--tree", dir, "--compile-commands", dir, "--exact", "--unconditional"},
         "--exact and --unconditional cannot be given together"},
        {{"--tree", dir, "--compile-commands", dir, "--msvc-version", "1930"}, "--msvc-version needs --exact"},
        {{"--tree", dir, "--external"}, "--external is for one DIRECTORY, not --tree"},
        {{dir, "-I", dir}, "--include-dir needs --tree"},
        {{"--tree", dir, "--exact"}, "--exact needs --compile-commands"},
        {{dir, "--exact"}, "--exact needs --tree"},
        {{"--tree", dir, "--format", "make"}, "--format make needs --exact"},
        {{dir, "--format", "make"}, "--format make needs --tree"}};
    // The checks are EXPECTs that print the row's arguments, so one failing row is identified and
    // the rows after it still run.
    for (const auto& [arguments, sentence] : cases) {
        const testsupport::ProcessResult result = testsupport::runProgram(testsupport::artifacts::kAnalyze, arguments);
        EXPECT_EQ(result.exitCode, 2) << testsupport::joined(arguments);
        EXPECT_EQ(result.out, "") << testsupport::joined(arguments);
        // Equality, not a search, is what keeps usage text out. For a directory with --exact the
        // full line is "analyze: --exact needs --tree (see analyze --help)".
        EXPECT_EQ(result.err, testsupport::textModeOutput("analyze: " + sentence + " (see analyze --help)\n"))
            << testsupport::joined(arguments);
    }
}

TEST(HelpTest, DescribesEveryOptionAndTheExitStatus) {
    const testsupport::ProcessResult result = testsupport::runProgram(testsupport::artifacts::kAnalyze, {"--help"});
    EXPECT_EQ(result.exitCode, 0);
    // Looks for each text anywhere in the output, regardless of order or section; the layout test
    // below pins those. The doubled backslash is one backslash in the help.
    for (const char* text :
         {"--external", "--repeats", "--cycles", "--why", "a shortest cycle through A", "--dependents-of", "--format",
          "Exit status", "\\u00XX", "--tree", "--granularity", "--affected-by", "--rules", "--fail-on-cycles",
          "--fail-on-missing", "--closure", "--focus", "--exclude", "With --tree: 0 when"})
        EXPECT_NE(result.out.find(text), std::string::npos) << text;
    // Help that was asked for is an answer, not an error: it belongs on standard output with
    // status 0, the reverse of a refused command line.
    EXPECT_EQ(result.err, "");
}

// The layout all tools share: both forms first, what it does, every option
// in the section of its mode (no CLI11 "Positionals:" nor its TEXT), then the
// notes and the exit status.
TEST(HelpTest, ListsEveryOptionByModeInTheSharedLayout) {
    const testsupport::ProcessResult result = testsupport::runProgram(testsupport::artifacts::kAnalyze, {"--help"});
    const testsupport::HelpLayout help = testsupport::helpLayoutOf(result.out);
    // The extra parentheses around the vector are needed: the preprocessor does not treat braces
    // as grouping, so the commas inside would otherwise split the macro's arguments.
    EXPECT_EQ(help.usage, (std::vector<std::string>{"usage: analyze [OPTIONS] DIRECTORY [PACKAGE...]",
                                                    "       analyze --tree ROOT [OPTIONS]"}));
    // rfind with position 0 can match only at the start, so this reads "begins with"; the text
    // after these words is left open.
    EXPECT_EQ(help.description.rfind("Analyzes the include dependencies", 0), 0u) << help.description;
    EXPECT_EQ(help.sections, (std::vector<std::string>{"With DIRECTORY", "With --tree ROOT", "In either mode"}));
    // The full list is compared in order, with the value placeholders and short forms as printed.
    // Adding, renaming or moving an option therefore means changing this list too.
    EXPECT_EQ(help.names, (std::vector<std::string>{"DIRECTORY",
                                                    "PACKAGE...",
                                                    "--external",
                                                    "--repeats",
                                                    "--max-list-length N",
                                                    "--tree ROOT",
                                                    "-I DIR, --include-dir DIR",
                                                    "--isystem DIR",
                                                    "--iquote DIR",
                                                    "--compile-commands FILE|DIR",
                                                    "--exact",
                                                    "--msvc-version N",
                                                    "--skip GLOB",
                                                    "--no-ignore",
                                                    "--ignore-case",
                                                    "--granularity file|component|directory",
                                                    "--affected-by PATH...",
                                                    "--closure",
                                                    "--rules FILE",
                                                    "--unconditional",
                                                    "--cost",
                                                    "--top N",
                                                    "--history REVS",
                                                    "--fail-on-cycles",
                                                    "--fail-on-missing",
                                                    "--exclude GLOB",
                                                    "--focus NODE",
                                                    "--depth N",
                                                    "--reduce",
                                                    "--cluster",
                                                    "--cycles",
                                                    "--why A B",
                                                    "--dependents-of NAME",
                                                    "--levels",
                                                    "--format text|json|dot|sarif|html|make",
                                                    "-h, --help",
                                                    "--version"}));
    EXPECT_EQ(help.closing.rfind("With --external, a header of DIRECTORY", 0), 0u) << help.closing;
    // The leading newline requires the exit status to begin a line of its own within the closing
    // notes.
    EXPECT_NE(help.closing.find("\nExit status: 0 when nothing is missing"), std::string::npos) << help.closing;
    // The search is case-sensitive, which is why the tool's own "usage:" and the format name
    // "text" do not trip it.
    for (const char* cli11 : {"Positionals:", "Usage:", "TEXT"})
        EXPECT_EQ(result.out.find(cli11), std::string::npos) << cli11;
}

// As --help: what else is given is not looked at, not even whether it
// makes an analysis. analyze's standard output passes its bytes unchanged
// on every system.
TEST(VersionTest, PrintsTheProjectsVersion) {
    // The second command line adds --cycles with --levels, a pair refused with status 2 when given
    // with a directory; here --version must win and exit 0.
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"--version"}, std::vector<std::string>{"--version", "--cycles", "--levels"}}) {
        const testsupport::ProcessResult result = testsupport::runProgram(testsupport::artifacts::kAnalyze, arguments);
        EXPECT_EQ(result.exitCode, 0) << testsupport::joined(arguments);
        EXPECT_EQ(result.out, "analyze " + std::string(testsupport::kProjectVersion) + "\n")
            << testsupport::joined(arguments);
        EXPECT_EQ(result.err, "") << testsupport::joined(arguments);
    }
}

TEST(HelpTest, FitsEightyColumns) {
    const testsupport::ProcessResult result = testsupport::runProgram(testsupport::artifacts::kAnalyze, {"--help"});
    std::istringstream lines(result.out);
    // Declared outside the loop because the check after it needs the total; the loop's step counts
    // every line read.
    std::size_t count = 0;
    for (std::string line; std::getline(lines, line); ++count)
        EXPECT_LE(line.size(), 80u) << line;
    // Keeps the test from passing on nothing: with empty output the loop body never runs and no
    // width is checked.
    EXPECT_GT(count, 40u);
}

}  // namespace
