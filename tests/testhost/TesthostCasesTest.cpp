// testhost on plug-ins made of named cases, as a user runs it: --list names
// each case, each case runs by itself in a child of its own with its own
// outcome (a crash or a hang ends only that case), a failed check shows
// its file:line and values, also in the JUnit file, --filter selects and
// --shuffle --seed orders.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/Artifacts.h"
#include "tests/support/Process.h"
#include "tests/support/TempDir.h"
#include "tests/testhost/CheckSource.h"
#include "tests/testhost/Fixtures.h"

namespace {

using testsupport::textModeOutput;
using Arguments = std::vector<std::string>;
using Names = std::vector<std::string>;

// Runs the built program as a process and waits for its result, so the tests see what a user sees:
// the exit code and the two output streams, each kept apart.
testsupport::ProcessResult testhost(const Arguments& arguments) {
    return testsupport::runProgram(testsupport::artifacts::kTesthost, arguments);
}

// The cases of the `checks` fixture, as declared, each with its outcome.
const std::vector<std::pair<std::string, std::string>> kCheckOutcomes = {
    {"AddsSmallNumbers", "Passed"},
    {"ChecksGoOnAfterAFailure", "Failed"},
    {"RequireStopsTheCase", "Failed"},
    {"RequirePassesAndTheCaseGoesOn", "Passed"},
    {"ComparesNumbers", "Failed"},
    {"ComparesTextQuoted", "Failed"},
    {"ComparesCStringsByTheirText", "Passed"},
    {"ComparesCharactersAndTruth", "Failed"},
    {"ShowsAValueThatCannotBePrinted", "Failed"},
    {"ShowsNumbersInFull", "Failed"},
    {"ExpectsAThrow", "Failed"},
    {"ThrowsAsExpected", "Passed"},
    {"ExpectsTheRightType", "Failed"},
    {"ExpectsATypeAndGetsNothing", "Failed"},
    {"ThrowsOutOfTheCase", "Failed"},
    {"PrintsAndPasses", "Passed"},
};

// The cases the `cases` fixture adds, as declared.
const std::vector<std::pair<std::string, std::string>> kHazardOutcomes = {{"Crashes", "Crashed"},
                                                                          {"PassesAfterTheCrash", "Passed"},
                                                                          {"Hangs", "Timed out"},
                                                                          {"PassesAfterTheHang", "Passed"}};

// Keeps the order of the pairs, which the tests on order rely on.
Names namesOf(const std::vector<std::pair<std::string, std::string>>& outcomes) {
    Names names;
    for (const auto& [name, outcome] : outcomes)
        names.push_back(name);
    return names;
}

// Takes a copy, so the caller's list keeps its order and can still be compared for it. Used where
// the set of names counts and not their sequence.
Names sorted(Names names) {
    std::sort(names.begin(), names.end());
    return names;
}

// A carriage return at the end of a line is dropped, so the same expectations hold for Windows
// output. Empty lines are kept, since tests count lines, but the line feed at the very end adds
// none.
std::vector<std::string> linesOf(const std::string& out) {
    std::vector<std::string> lines;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

// Each named case's status line ("3/20 lib.so: Name ....***Failed  0.01 sec"), in order: its name and outcome.
std::vector<std::pair<std::string, std::string>> caseStatuses(const std::string& out, const std::string& library) {
    // Three groups: library, case, outcome. In the example above they are "lib.so", "Name" and
    // "Failed". After the dots come three spaces for a pass or three asterisks. The outcome is
    // matched as short as possible, so "Timed out" is taken whole with its inner space but without
    // the padding before the seconds. The library may hold colons, as a path with a drive does,
    // because the case is the one word after the last ": ".
    static const std::regex status(R"(^ *[0-9]+/[0-9]+ (.+): (\w+) \.{3,}(?:   |\*\*\*)(.+?) +[0-9]+\.[0-9]{2} sec$)");
    std::vector<std::pair<std::string, std::string>> statuses;
    for (const std::string& line : linesOf(out)) {
        std::smatch match;
        // Lines of another library are left out, as are all that are no status line, such as what
        // a case prints itself. The groups are copied to strings here because `match` only points
        // into `line`.
        if (std::regex_match(line, match, status) && match[1].str() == library)
            statuses.emplace_back(match[2].str(), match[3].str());
    }
    return statuses;
}

// In the order of the status lines, which is what the tests of --filter and --shuffle compare.
Names caseNamesRun(const std::string& out, const std::string& library) {
    return namesOf(caseStatuses(out, library));
}

// A name that is not in the list gives the list's size, past each position that exists. The order
// checks therefore prove something only once the names are known to be there.
std::size_t positionOf(const Names& names, const std::string& name) {
    return static_cast<std::size_t>(std::find(names.begin(), names.end(), name) - names.begin());
}

TEST(TesthostCasesTest, ListNamesEachCaseOfALibraryOfCasesOnALineOfItsOwn) {
    const auto result = testhost({"--list", fixtures::kCases, fixtures::kPassing});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    Names listed;
    const std::string prefix = std::string(fixtures::kCases) + ": ";
    const std::vector<std::string> lines = linesOf(result.out);
    ASSERT_FALSE(lines.empty());
    // Stops before the last line, which belongs to the second library: one without named cases is
    // listed by its factory alone. Writing i + 1 on the left avoids size() - 1, which would wrap
    // round on an empty list.
    for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
        ASSERT_EQ(lines[i].rfind(prefix, 0), 0u) << lines[i];
        listed.push_back(lines[i].substr(prefix.size()));
    }
    EXPECT_EQ(lines.back(), std::string(fixtures::kPassing) + ": ITest::create");
    Names expected = namesOf(kCheckOutcomes);
    const Names hazards = namesOf(kHazardOutcomes);
    expected.insert(expected.end(), hazards.begin(), hazards.end());
    // Only the set is compared here, so this test does not fix the order in which cases are
    // listed.
    EXPECT_EQ(sorted(listed), sorted(expected));
    // Listing must not run the cases, and the text one of them prints would give it away.
    EXPECT_EQ(result.out.find("a line of the case's own"), std::string::npos) << "a case ran";
}

TEST(TesthostCasesTest, EachCaseRunsByItselfWithItsOwnOutcomeAndTheCasesAfterACrashOrAHangStillRun) {
    // The limit of one second is what ends the case that hangs; without it the test would wait for
    // testhost's own limit, if there is one.
    const auto result = testhost({"--timeout", "1", fixtures::kCases});
    EXPECT_EQ(result.exitCode, 1) << result.err;
    const auto statuses = caseStatuses(result.out, fixtures::kCases);
    // The map drops a name that occurs twice, so the number of status lines is checked on the list
    // itself. Looking up a missing name yields an empty outcome, which fails the comparison and
    // names the case.
    std::map<std::string, std::string> outcomes(statuses.begin(), statuses.end());
    EXPECT_EQ(statuses.size(), kCheckOutcomes.size() + kHazardOutcomes.size()) << result.out;
    for (const auto& table : {kCheckOutcomes, kHazardOutcomes}) {
        for (const auto& [name, outcome] : table)
            EXPECT_EQ(outcomes[name], outcome) << name;
    }
    const Names run = namesOf(statuses);
    // Both pairs are known to be present from the outcomes above, so the positions are real ones.
    EXPECT_LT(positionOf(run, "Crashes"), positionOf(run, "PassesAfterTheCrash"));
    EXPECT_LT(positionOf(run, "Hangs"), positionOf(run, "PassesAfterTheHang"));
    // Of the 16 cases in the first table 5 pass and 11 fail. The hazards add 2 that pass, and the
    // crash and the timeout count as failed: 7 and 13, together 20. A case added to either fixture
    // changes these numbers as well as its table.
    EXPECT_NE(result.out.find(textModeOutput("\n7 passed, 13 failed\n")), std::string::npos) << result.out;
    const std::string library = std::string(fixtures::kCases);
    EXPECT_NE(result.err.find("testhost: " + library + ": Crashes " + fixtures::kAccessViolation), std::string::npos)
        << result.err;
    EXPECT_NE(result.err.find("testhost: " + library + ": Hangs timed out after 1 s"), std::string::npos) << result.err;
}

TEST(TesthostCasesTest, AFailedCheckShowsItsFileLineAndValuesInTheCasesOutputAndTheList) {
    const auto result = testhost({"--filter", "ComparesNumbers", fixtures::kChecks});
    EXPECT_EQ(result.exitCode, 1) << result.err;
    const std::string check = "TESTHARNESS_CHECK_EQUAL(add(2, 2), 5) failed: 4 != 5";
    // Starts at the file name, since the directory before it depends on where the fixture was
    // compiled. The line number is looked up in the source, so the test survives lines moved in
    // that file.
    const std::string failure =
        "checks.cpp:" + std::to_string(checksource::expectedLine("ComparesNumbers", check)) + ": " + check;
    const std::vector<std::string> lines = linesOf(result.out);
    const auto ending = [&failure](const std::string& line) {
        return line.size() >= failure.size() &&
               line.compare(line.size() - failure.size(), failure.size(), failure) == 0;
    };
    // Before the case's status line, as the case's own output, and under it in the list of what did not pass.
    ASSERT_EQ(lines.size(), 7u) << result.out;
    EXPECT_TRUE(ending(lines[0])) << result.out;
    EXPECT_EQ(lines[4], "      failed case: ComparesNumbers") << result.out;
    EXPECT_EQ(lines[5].rfind("        ", 0), 0u) << result.out;
    EXPECT_TRUE(ending(lines[5])) << result.out;
    EXPECT_EQ(lines[6], "0 passed, 1 failed");
}

// The <testcase> element named `name` in a JUnit file, read as text (the
// Windows build has no XML reader): its start tag to its end; empty when
// there is none.
std::string testcaseElement(const std::string& junit, const std::string& name) {
    // The closing quote and the space after it are part of the search, so a name matches only as a
    // whole and not as the start of a longer one. It also means that a further attribute must
    // follow the name.
    const std::size_t start = junit.find("<testcase name=\"" + name + "\" ");
    if (start == std::string::npos)
        return "";
    const std::size_t tagEnd = junit.find('>', start);
    if (tagEnd == std::string::npos)
        return "";
    // A tag that ends in "/>" has no content and no end tag. Searching on for </testcase> would
    // run into the next element and take its failure for this one's.
    if (junit[tagEnd - 1] == '/')
        return junit.substr(start, tagEnd + 1 - start);
    // The end tag itself is left out of the result. With no end tag at all the answer is empty, as
    // for an element that is not there.
    const std::size_t end = junit.find("</testcase>", tagEnd);
    return end == std::string::npos ? "" : junit.substr(start, end - start);
}

// On every system, a Windows DLL of cases under Wine too: a failed check is
// its case's <failure> with file:line and values, a crash or a hang its error.
TEST(TesthostCasesTest, TheJunitFileHoldsEachCaseWithItsFailureOrError) {
    const testsupport::TempDir dir;
    const std::string junit = (dir.path() / "cases.xml").string();
    // Four cases, one for each kind of result: a failed check, a crash, a pass and a timeout. A
    // colon separates the patterns of a filter.
    const auto result = testhost({"--timeout", "1", "--filter", "ComparesNumbers:Crashes:PassesAfterTheCrash:Hangs",
                                  "--junit", junit, fixtures::kCases});
    EXPECT_EQ(result.exitCode, 1) << result.err;
    const std::string xml = testsupport::readFile(junit);
    const std::string check = "TESTHARNESS_CHECK_EQUAL(add(2, 2), 5) failed: 4 != 5";
    // Ends with the quote and bracket that close the tag, so the message must be the last thing in
    // it, with nothing after the values. The text has no character that XML would need to escape.
    const std::string failure =
        "checks.cpp:" + std::to_string(checksource::expectedLine("ComparesNumbers", check)) + ": " + check + "\">";
    const std::string compares = testcaseElement(xml, "ComparesNumbers");
    EXPECT_NE(compares.find("<failure message=\""), std::string::npos) << xml;
    EXPECT_NE(compares.find(failure), std::string::npos) << xml;
    const std::string crashes = testcaseElement(xml, "Crashes");
    EXPECT_NE(crashes.find("<error message=\"" + std::string(fixtures::kAccessViolation) + "\""), std::string::npos)
        << xml;
    EXPECT_NE(testcaseElement(xml, "Hangs").find("<error message=\"timed out after 1 s\""), std::string::npos) << xml;
    const std::string after = testcaseElement(xml, "PassesAfterTheCrash");
    // Must come first and be fatal: in an empty string neither of the two elements below would be
    // found, and both checks would pass for a case that is missing.
    ASSERT_FALSE(after.empty()) << xml;
    EXPECT_EQ(after.find("<failure"), std::string::npos) << xml;
    EXPECT_EQ(after.find("<error"), std::string::npos) << xml;
}

struct FilterCase {
    std::string filter;
    // In the order the fixture declares them, not the order of the patterns: for
    // "*Throw*:Adds?mallNumbers" the case of the second pattern comes first.
    Names selected;
};

// Applies each filter twice, to a run and to a listing, so that what --list shows is what would
// run.
TEST(TesthostCasesTest, FilterRunsAndListsOnlyTheCasesItSelects) {
    // Patterns after a minus sign exclude. "Compares*-*Text*" first selects four cases, then drops
    // the two with "Text" in their names and leaves two. A filter that begins with the minus sign
    // starts from all cases. The question mark stands for one character, here the S.
    const FilterCase cases[] = {
        {"Compares*",
         {"ComparesNumbers", "ComparesTextQuoted", "ComparesCStringsByTheirText", "ComparesCharactersAndTruth"}},
        {"*Throw*:Adds?mallNumbers", {"AddsSmallNumbers", "ExpectsAThrow", "ThrowsAsExpected", "ThrowsOutOfTheCase"}},
        {"Compares*-*Text*", {"ComparesNumbers", "ComparesCharactersAndTruth"}},
        {"-Compares*:*Throw*:Expects*:Require*:Checks*:Shows*", {"AddsSmallNumbers", "PrintsAndPasses"}}};
    for (const FilterCase& c : cases) {
        const auto run = testhost({"--filter", c.filter, fixtures::kChecks});
        EXPECT_EQ(caseNamesRun(run.out, fixtures::kChecks), c.selected) << c.filter << "\n" << run.out;
        const auto list = testhost({"--list", "--filter", c.filter, fixtures::kChecks});
        Names listed;
        // The name follows the last ": ", so a colon earlier in the path does no harm.
        for (const std::string& line : linesOf(list.out))
            listed.push_back(line.substr(line.rfind(": ") + 2));
        EXPECT_EQ(listed, c.selected) << c.filter;
    }
}

TEST(TesthostCasesTest, AFilterThatSelectsNoCaseFailsAndSaysSo) {
    const auto result = testhost({"--filter", "NoSuchCase", fixtures::kChecks});
    // Running nothing must not count as success, or a mistyped name would let a build go on. The
    // code is 1, as for failed cases, while a refused command line gives 2.
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.err, textModeOutput("testhost: no case matches --filter NoSuchCase\n"));
}

// The seed testhost printed as the first line of its output.
std::string seedOf(const std::string& out) {
    // The first line needs a name of its own: the match points into the string it was made from,
    // and the library refuses a temporary there. An empty result means that the output did not
    // begin with a seed line.
    std::smatch match;
    const std::string first = linesOf(out).empty() ? "" : linesOf(out).front();
    return std::regex_match(first, match, std::regex("Shuffling the cases with --seed ([0-9]+)")) ? match[1].str() : "";
}

TEST(TesthostCasesTest, ShuffleRunsTheCasesInAnOrderItsPrintedSeedRepeats) {
    const Names declared = namesOf(kCheckOutcomes);
    const auto five = testhost({"--shuffle", "--seed", "5", fixtures::kChecks});
    EXPECT_EQ(seedOf(five.out), "5") << five.out;
    const Names order = caseNamesRun(five.out, fixtures::kChecks);
    // The same cases, each as often as declared: a shuffle may change their order but neither lose
    // nor repeat one.
    EXPECT_EQ(sorted(order), sorted(declared));
    // With 16 cases there are about 2.1 * 10^13 orders, so a shuffle that gives the declared order
    // by chance is hardly possible. The same holds for seeds 5 and 6 giving equal orders.
    EXPECT_NE(order, declared);
    EXPECT_EQ(caseNamesRun(testhost({"--shuffle", "--seed", "5", fixtures::kChecks}).out, fixtures::kChecks), order);
    EXPECT_NE(caseNamesRun(testhost({"--shuffle", "--seed", "6", fixtures::kChecks}).out, fixtures::kChecks), order);
    // Without --seed a new one is drawn, and printed so that the order can be had again.
    const auto drawn = testhost({"--shuffle", fixtures::kChecks});
    // Read back from the output and passed on as text, just as a user would copy it, so the
    // printed form must be one that --seed accepts.
    const std::string seed = seedOf(drawn.out);
    ASSERT_FALSE(seed.empty()) << drawn.out;
    // The run without a given seed cannot be compared with a fixed order, only with a second run
    // that is told its seed.
    EXPECT_EQ(caseNamesRun(testhost({"--shuffle", "--seed", seed, fixtures::kChecks}).out, fixtures::kChecks),
              caseNamesRun(drawn.out, fixtures::kChecks));
}

// A seed alone would have no effect, so it is refused rather than ignored. The exact message is
// compared, and with it that nothing else is written to the error stream.
TEST(TesthostCasesTest, SeedWithoutShuffleIsRefused) {
    const auto result = testhost({"--seed", "5", fixtures::kChecks});
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_EQ(result.err, textModeOutput("testhost: --seed needs --shuffle too (see testhost --help)\n"));
}

}  // namespace
