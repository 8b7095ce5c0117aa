/*
 * Tests the architecture rules from their text to their verdicts. Rule lines go through the parser
 * as strings, or as files in a temporary folder, and come back either as rules or as an error
 * whose message is compared word for word. The parsed rules are then run over the layered fixture
 * tree, and each violation is flattened to a short string so that a whole result can be compared
 * at once, order included. The last test takes the same tree and checks the cycle found in it.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "include_analysis/questions/Rules.h"
#include "tests/include_analysis/questions/RulesFixture.h"
#include "tests/support/CaseName.h"
#include "tests/support/TempDir.h"

namespace {

using analyze::RuleKind;

// Only a label for the error messages when the text comes from a string: parsed() opens no file of
// this name.
const std::string kFileName = "arch.rules";

// Lets a RulesError pass through to the caller, so a test that expects an error goes through
// parseError() instead.
std::vector<analyze::Rule> parsed(const std::string& text) {
    std::istringstream in(text);
    return analyze::parseRules(in, kFileName);
}

// The message of the error that parsing `text` raises, or "" when it parses.
std::string parseError(const std::string& text) {
    try {
        // The rules are dropped, since only whether the call throws matters here.
        parsed(text);
    } catch (const analyze::RulesError& error) {
        return error.what();
    }
    return "";
}

// One accepted line with what must come of it: `text` is the rule as it is reported later, and
// `globs` are its patterns in written order. GoogleTest needs the names within a suite to be
// unique and free of blanks and punctuation.
struct GoodLine {
    std::string name;
    std::string line;
    RuleKind kind;
    std::string text;
    std::vector<std::string> globs;
};

// The case's name stands in test names and messages.
void PrintTo(const GoodLine& c, std::ostream* out) {
    *out << c.name;
}

class GoodRuleLine : public testing::TestWithParam<GoodLine> {};

TEST_P(GoodRuleLine, GivesTheRuleAsWritten) {
    const GoodLine& c = GetParam();
    // The line end is added here, so a case that ends in "\r" is read as a line with a Windows
    // line end.
    const std::vector<analyze::Rule> rules = parsed(c.line + "\n");
    // Stops the test when the count is wrong, because the checks below index the first rule.
    ASSERT_EQ(rules.size(), 1U);
    EXPECT_EQ(rules[0].kind, c.kind);
    EXPECT_EQ(rules[0].text, c.text);
    // The globs are compared through the patterns they were made from, which shows where the line
    // was split and trimmed.
    std::vector<std::string> patterns;
    for (const analyze::Glob& glob : rules[0].globs)
        patterns.push_back(glob.pattern());
    EXPECT_EQ(patterns, c.globs);
    EXPECT_EQ(rules[0].line, 1U);
}

INSTANTIATE_TEST_SUITE_P(
    Rules, GoodRuleLine,
    testing::Values(
        GoodLine{"Forbid",
                 "forbid src/core/** -> src/ui/**",
                 RuleKind::forbid,
                 "forbid src/core/** -> src/ui/**",
                 {"src/core/**", "src/ui/**"}},
        GoodLine{"ForbidWithoutBlanksAroundTheArrow",
                 "forbid a/*->b/?.h",
                 RuleKind::forbid,
                 "forbid a/*->b/?.h",
                 {"a/*", "b/?.h"}},
        GoodLine{"BlanksTabsAndACarriageReturnAround",
                 " \tforbid\ta/**  ->  b/**\t \r",
                 RuleKind::forbid,
                 "forbid\ta/**  ->  b/**",
                 {"a/**", "b/**"}},
        GoodLine{"LayersOfThree",
                 "layers src/util/** < src/core/** < src/ui/**",
                 RuleKind::layers,
                 "layers src/util/** < src/core/** < src/ui/**",
                 {"src/util/**", "src/core/**", "src/ui/**"}},
        GoodLine{"LayersOfTwoWithoutBlanks", "layers base<app", RuleKind::layers, "layers base<app", {"base", "app"}}),
    testsupport::caseName<GoodLine>);

// `cause` is the message without its "file:line: " start, which the test puts in front.
struct BadLine {
    std::string name;
    std::string line;
    std::string cause;
};

// The case's name stands in test names and messages.
void PrintTo(const BadLine& c, std::ostream* out) {
    *out << c.name;
}

class BadRuleLine : public testing::TestWithParam<BadLine> {};

// The bad line stands third, after a comment and a blank line, and after a
// good rule that does not make the file good.
TEST_P(BadRuleLine, IsAnErrorNamingTheFileAndTheLine) {
    const BadLine& c = GetParam();
    EXPECT_EQ(parseError("forbid a -> b\n# why\n" + c.line + "\nforbid c -> d\n"), kFileName + ":3: " + c.cause);
}

// The usage hints that end the messages. They must match the parser's wording exactly, so a change
// of wording there has to be made here too.
const std::string kForbidForm = "'forbid' takes GLOB -> GLOB";
const std::string kLayersForm = "'layers' takes two layers or more: GLOB < GLOB < ...";
const std::string kLineForms = "a line is 'forbid GLOB -> GLOB', 'layers GLOB < GLOB < ...' or a '#' comment";

// The cases fix which message wins. A wrong number of parts gives the bare form, so "layers" alone
// is not reported as a missing glob, while "forbid a ->" has its two parts and is told that one is
// empty. The keyword runs up to the first blank, which makes "layersa < b" an unknown rule, and a
// '#' after other text starts no comment, so "x # comment" fails on 'x'.
INSTANTIATE_TEST_SUITE_P(
    Rules, BadRuleLine,
    testing::Values(BadLine{"ForbidWithoutArrow", "forbid src/core/**", kForbidForm},
                    BadLine{"ForbidWithTwoArrows", "forbid a -> b -> c", kForbidForm},
                    BadLine{"ForbidWithoutTarget", "forbid a ->", "a glob is missing: " + kForbidForm},
                    BadLine{"ForbidWithoutSource", "forbid -> b", "a glob is missing: " + kForbidForm},
                    BadLine{"ForbidOfTwoWords", "forbid a b -> c",
                            "'a b' is not one glob (a glob holds no blanks): " + kForbidForm},
                    BadLine{"LayersOfOne", "layers src/**", kLayersForm},
                    BadLine{"LayersWithAnEmptyLayer", "layers a < < b", "a glob is missing: " + kLayersForm},
                    BadLine{"LayersOfTwoWords", "layers a < b c",
                            "'b c' is not one glob (a glob holds no blanks): " + kLayersForm},
                    BadLine{"KeywordOnly", "layers", kLayersForm},
                    BadLine{"MisspeltKeyword", "forbids a -> b", "unknown rule 'forbids': " + kLineForms},
                    BadLine{"KeywordJoinedToGlob", "layersa < b", "unknown rule 'layersa': " + kLineForms},
                    BadLine{"NoKeyword", "src/core/** -> src/ui/**", "unknown rule 'src/core/**': " + kLineForms},
                    BadLine{"CommentAfterText", "x # comment", "unknown rule 'x': " + kLineForms}),
    testsupport::caseName<BadLine>);

TEST(Rules, CommentsAndBlankLinesAreSkippedAndLinesKeepTheirNumbers) {
    const std::vector<analyze::Rule> rules =
        parsed("# forbid a -> b\n\n   \t\nforbid c -> d\r\n  # layers x\n#\nlayers e < f\n");
    ASSERT_EQ(rules.size(), 2U);
    EXPECT_EQ(rules[0].text, "forbid c -> d");
    EXPECT_EQ(rules[0].line, 4U);
    EXPECT_EQ(rules[1].text, "layers e < f");
    EXPECT_EQ(rules[1].line, 7U);
}

TEST(Rules, AFileIsReadWithItsLineEnds) {
    const testsupport::TempDir dir;
    // The last line ends in "<\r\n": the carriage return must be cut before the layers are judged,
    // or it would pass for the text of a second layer instead of a missing glob.
    const std::string path = dir.write("arch.rules", "forbid a -> b\r\n\r\nlayers a <\r\n").string();
    try {
        analyze::readRules(path);
        // Reached only when nothing was thrown. An exception of another type is not caught below
        // and fails the test as well.
        FAIL() << "no error";
    } catch (const analyze::RulesError& error) {
        EXPECT_EQ(std::string(error.what()), path + ":3: a glob is missing: " + kLayersForm);
        // The file and line are also carried apart from the message, for callers that don't want
        // to take the text to pieces.
        EXPECT_EQ(error.file(), path);
        EXPECT_EQ(error.line(), 3U);
    }
}

TEST(Rules, AFileThatCannotBeReadIsAnErrorNamingIt) {
    const testsupport::TempDir dir;
    // The folder exists but nothing is written into it, so the path is sure to be absent.
    const std::string path = (dir.path() / "absent.rules").string();
    try {
        analyze::readRules(path);
        FAIL() << "no error";
    } catch (const analyze::RulesError& error) {
        // Searching backwards from position 0 can match only at the start, so this tests the
        // prefix. The reason after it is left open, because its wording depends on the system.
        EXPECT_EQ(std::string(error.what()).rfind(path + ": cannot be read: ", 0), 0U) << error.what();
        // Lines count from 1, so 0 stands for an error that belongs to no line.
        EXPECT_EQ(error.line(), 0U);
    }
}

// The violations of one rule over the fixture tree, as "from:line -> to".
std::vector<std::string> violationsOf(const std::string& ruleLine) {
    // Each violation must quote the rule exactly as given, so a case's rule is written without
    // outer blanks. A broken rule of either kind comes from a single directive, hence the chain of
    // one step.
    std::vector<std::string> found;
    for (const analyze::Violation& violation :
         analyze::findViolations(parsed(ruleLine + "\n"), analyzetool::layeredTreeGraph())) {
        EXPECT_EQ(violation.rule, ruleLine);
        EXPECT_EQ(violation.chain.size(), 1U);
        for (const analyze::Include& step : violation.chain)
            found.push_back(step.site.file + ":" + std::to_string(step.site.line) + " -> " + step.to);
    }
    return found;
}

// `violations` is compared as a list, so the order in which they are found is part of the
// expectation.
struct Judgement {
    std::string name;
    std::string rule;
    std::vector<std::string> violations;
};

// The case's name stands in test names and messages.
void PrintTo(const Judgement& c, std::ostream* out) {
    *out << c.name;
}

class RuleJudgement : public testing::TestWithParam<Judgement> {};

TEST_P(RuleJudgement, FindsTheDirectivesThatBreakIt) {
    EXPECT_EQ(violationsOf(GetParam().rule), GetParam().violations);
}

INSTANTIATE_TEST_SUITE_P(
    Rules, RuleJudgement,
    testing::Values(
        // a.cpp and a.h reach ui through util, which may include it: only the
        // direct includes of ui break the rule.
        Judgement{"ForbidJudgesDirectIncludesOnly",
                  "forbid src/core/** -> src/ui/**",
                  {"src/core/b.cpp:7 -> src/ui/widget.h", "src/core/my file#1.h:1 -> src/ui/widget.h"}},
        Judgement{"ForbidOfAnExternalName", "forbid src/core/?.h -> vector", {"src/core/a.h:4 -> vector"}},
        Judgement{"StarStaysInItsFolder", "forbid src/* -> **", {}},
        Judgement{"StarsInEachFolder",
                  "forbid src/*/*.cpp -> src/**",
                  {"src/core/a.cpp:1 -> src/core/a.h", "src/core/a.cpp:2 -> src/util/str.h",
                   "src/core/b.cpp:8 -> src/core/my file#1.h", "src/core/b.cpp:7 -> src/ui/widget.h"}},
        Judgement{"DoubleStarCrossesFolders",
                  "forbid ** -> **/a.h",
                  {"src/core/a.cpp:1 -> src/core/a.h", "src/ui/widget.h:5 -> src/core/a.h"}},
        Judgement{"QuestionMarkIsOneCharacter",
                  "forbid src/core/?.cpp -> src/core/?.h",
                  {"src/core/a.cpp:1 -> src/core/a.h"}},
        // Upward includes only: ui -> core and core -> util are allowed.
        Judgement{"LayersForbidIncludingUpwards",
                  "layers src/util/** < src/core/** < src/ui/**",
                  {"src/core/b.cpp:7 -> src/ui/widget.h", "src/core/my file#1.h:1 -> src/ui/widget.h",
                   "src/util/str.h:2 -> src/ui/widget.h"}},
        Judgement{
            "LayersSkipFilesOfNoLayer", "layers src/util/** < src/ui/**", {"src/util/str.h:2 -> src/ui/widget.h"}},
        // widget.h matches both layers and stands in the first, the lowest.
        Judgement{"AFileStandsInTheFirstLayerThatHoldsIt",
                  "layers src/ui/** < src/**",
                  {"src/ui/widget.h:5 -> src/core/a.h"}}),
    testsupport::caseName<Judgement>);

// A directive that breaks two rules is reported under both: b.cpp's include of widget.h appears
// once for the forbid rule and once for the layers rule.
TEST(Rules, ViolationsComeRuleByRuleInTheFilesOrder) {
    const std::vector<analyze::Violation> violations =
        analyze::findViolations(parsed(analyzetool::kLayeredTreeRules), analyzetool::layeredTreeGraph());
    std::vector<std::string> rules;
    rules.reserve(violations.size());
    for (const analyze::Violation& violation : violations)
        rules.push_back(violation.rule + " @ " + violation.chain.front().from);
    EXPECT_EQ(rules, (std::vector<std::string>{
                         "forbid src/core/** -> src/ui/** @ src/core/b.cpp",
                         "forbid src/core/** -> src/ui/** @ src/core/my file#1.h",
                         "layers src/util/** < src/core/** < src/ui/** @ src/core/b.cpp",
                         "layers src/util/** < src/core/** < src/ui/** @ src/core/my file#1.h",
                         "layers src/util/** < src/core/** < src/ui/** @ src/util/str.h",
                     }));
    EXPECT_EQ(violations.front().kind, RuleKind::forbid);
    EXPECT_EQ(violations.back().kind, RuleKind::layers);
}

TEST(Rules, ACycleIsItsNodesAndTheStepsOfAShortestCycleWithTheirLines) {
    const std::vector<analyze::IncludeCycle> cycles = analyze::findCycles(analyzetool::layeredTreeGraph());
    ASSERT_EQ(cycles.size(), 1U);
    // The nodes are sorted by name, not in the order of the walk. b.cpp reaches the cycle through
    // widget.h but no file of the cycle leads back to it, so it is left out.
    EXPECT_EQ(cycles[0].nodes, (std::vector<std::string>{"src/core/a.h", "src/ui/widget.h", "src/util/str.h"}));
    std::vector<std::string> steps;
    for (const analyze::Include& step : cycles[0].shortestCycle)
        steps.push_back(step.from + " -> " + step.to + " at " + step.site.file + ":" + std::to_string(step.site.line));
    EXPECT_EQ(steps, (std::vector<std::string>{
                         "src/core/a.h -> src/util/str.h at src/core/a.h:3",
                         "src/util/str.h -> src/ui/widget.h at src/util/str.h:2",
                         "src/ui/widget.h -> src/core/a.h at src/ui/widget.h:5",
                     }));
}

}  // namespace
