/*
 * Checks the SARIF log by writing it to a string, parsing it and comparing single fields. The
 * SarifLog tests share one log, made once from the layered fixture tree by parsing its rules,
 * finding violations and cycles and writing both. Helpers reduce a result to short strings such as
 * "src/core/b.cpp:7", so that a place or a path of includes can be compared whole. The tests
 * outside that fixture write small logs of their own, for the base URI, names that are not UTF-8,
 * includes without a line and a log with no findings.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "include_analysis/questions/Rules.h"
#include "include_analysis/reports/Sarif.h"
#include "tests/include_analysis/questions/RulesFixture.h"
#include "tests/support/CaseName.h"

namespace {

using nlohmann::json;

// The fixture tree's findings as the SARIF log writeSarif gives them.
class SarifLog : public testing::Test {
protected:
    // GoogleTest runs this once before the first test of the suite. The tests only read log_, so
    // their order does not matter.
    static void SetUpTestSuite() {
        std::istringstream rules(analyzetool::kLayeredTreeRules);
        const analyze::IncludeGraph graph = analyzetool::layeredTreeGraph();
        std::ostringstream out;
        analyze::writeSarif(out, analyze::findViolations(analyze::parseRules(rules, "arch.rules"), graph),
                            analyze::findCycles(graph), "/work/tree");
        log_ = json::parse(out.str());
    }

    // Returns a reference into log_. at() throws where a key or an index is absent, so a log of
    // the wrong shape fails the test instead of giving a null.
    static const json& run() { return log_.at("runs").at(0); }
    static const json& results() { return run().at("results"); }

    // The results of the rule `ruleId`.
    static std::vector<json> resultsOf(const std::string& ruleId) {
        // The results are copied in the order of the log, and the tests pick them by position, so
        // a change in the order of findings shows up as a failure.
        std::vector<json> found;
        for (const json& result : results())
            if (result.at("ruleId") == ruleId)
                found.push_back(result);
        return found;
    }

    // "uri:line" of a location or a code flow's step.
    static std::string placeOf(const json& location) {
        const json& physical = location.at("physicalLocation");
        // Checking here means that each place a test compares is also known to be relative to
        // SRCROOT, the base that originalUriBaseIds defines.
        EXPECT_EQ(physical.at("artifactLocation").at("uriBaseId"), "SRCROOT");
        return physical.at("artifactLocation").at("uri").get<std::string>() + ":" +
               std::to_string(physical.at("region").at("startLine").get<int>());
    }

    // "uri:line message" of each step of a result's one code flow.
    static std::vector<std::string> stepsOf(const json& result) {
        EXPECT_EQ(result.at("codeFlows").size(), 1U);
        const json& threadFlows = result.at("codeFlows").at(0).at("threadFlows");
        EXPECT_EQ(threadFlows.size(), 1U);
        std::vector<std::string> steps;
        for (const json& step : threadFlows.at(0).at("locations")) {
            const json& location = step.at("location");
            // A step reads like "src/core/b.cpp:7 includes src/ui/widget.h": the place, a blank,
            // then the step's own message, which does not repeat the including file.
            steps.push_back(placeOf(location) + " " + location.at("message").at("text").get<std::string>());
        }
        return steps;
    }

    static json log_;
};

// A static data member that is not inline needs this one definition outside the class. It is null
// until SetUpTestSuite fills it.
json SarifLog::log_;

TEST_F(SarifLog, IsOneRunOfAnalyzeWithOneRulePerKindOfFinding) {
    EXPECT_EQ(log_.at("version"), "2.1.0");
    // Fatal, because run() takes the first run and would throw on an empty list.
    ASSERT_EQ(log_.at("runs").size(), 1U);
    const json& driver = run().at("tool").at("driver");
    EXPECT_EQ(driver.at("name"), "analyze");
    std::vector<std::string> ids;
    for (const json& rule : driver.at("rules"))
        ids.push_back(rule.at("id"));
    // The order counts as well as the names, since results refer to a rule by its index in this
    // list. The extra parentheses keep the commas of the braces from splitting the macro's
    // arguments.
    EXPECT_EQ(ids, (std::vector<std::string>{"forbidden-include", "layer-violation", "include-cycle"}));
    // Two forbidden includes, three layer violations and one cycle, the sizes that the tests below
    // expect rule by rule.
    EXPECT_EQ(results().size(), 6U);
    for (const json& result : results()) {
        EXPECT_EQ(result.at("level"), "error");
        // A result names its rule twice, by id and by index, and the two must agree: index 0 has
        // to go with "forbidden-include", index 2 with "include-cycle".
        EXPECT_EQ(driver.at("rules").at(result.at("ruleIndex").get<std::size_t>()).at("id"), result.at("ruleId"));
    }
}

TEST_F(SarifLog, AViolationStandsAtItsDirectiveAndNamesItsRule) {
    const std::vector<json> forbidden = resultsOf("forbidden-include");
    ASSERT_EQ(forbidden.size(), 2U);
    const json& result = forbidden[0];
    ASSERT_EQ(result.at("locations").size(), 1U);
    EXPECT_EQ(placeOf(result.at("locations").at(0)), "src/core/b.cpp:7");
    EXPECT_EQ(result.at("message").at("text"),
              "src/core/b.cpp includes src/ui/widget.h, which 'forbid src/core/** -> src/ui/**' forbids");
    // A violation is a single directive, so its code flow has one step, at the same place as the
    // result.
    EXPECT_EQ(stepsOf(result), (std::vector<std::string>{"src/core/b.cpp:7 includes src/ui/widget.h"}));

    const std::vector<json> layered = resultsOf("layer-violation");
    ASSERT_EQ(layered.size(), 3U);
    // The third layer violation is an include from the lowest layer to the highest. The message
    // names both files and quotes the whole rule, with its three layers.
    EXPECT_EQ(placeOf(layered[2].at("locations").at(0)), "src/util/str.h:2");
    EXPECT_EQ(layered[2].at("message").at("text"),
              "src/util/str.h includes src/ui/widget.h, a higher layer, which 'layers src/util/** < src/core/** < "
              "src/ui/**' forbids");
}

TEST_F(SarifLog, ACycleStandsAtItsFirstIncludeWithItsStepsAndNodes) {
    const std::vector<json> cycles = resultsOf("include-cycle");
    ASSERT_EQ(cycles.size(), 1U);
    const json& result = cycles[0];
    EXPECT_EQ(placeOf(result.at("locations").at(0)), "src/core/a.h:3");
    EXPECT_EQ(result.at("message").at("text"),
              "include cycle among 3 nodes: src/core/a.h -> src/util/str.h -> src/ui/widget.h -> src/core/a.h");
    // Each step starts in the file that the step before it included, and the last one leads back
    // to src/core/a.h, where the result itself stands.
    EXPECT_EQ(stepsOf(result), (std::vector<std::string>{
                                   "src/core/a.h:3 includes src/util/str.h",
                                   "src/util/str.h:2 includes src/ui/widget.h",
                                   "src/ui/widget.h:5 includes src/core/a.h",
                               }));
    // The nodes are listed in alphabetical order, not in the order of the path: widget.h comes
    // before str.h here, although the cycle reaches str.h first.
    EXPECT_EQ(result.at("properties").at("nodes"), json({"src/core/a.h", "src/ui/widget.h", "src/util/str.h"}));
}

TEST_F(SarifLog, PathsAreURIsRelativeToTheRoot) {
    const std::vector<json> forbidden = resultsOf("forbidden-include");
    ASSERT_EQ(forbidden.size(), 2U);
    // A blank and '#' would end or break a URI.
    EXPECT_EQ(placeOf(forbidden[1].at("locations").at(0)), "src/core/my%20file%231.h:1");
}

// The base URI of each root, compared whole: a slash too many or too few
// ("file:////work/tree/", "file://work/tree/") names another place or none.
struct BaseUriCase {
    // root is UTF-8 text and uri is the exact base URI expected for it.
    const char* name;
    const char* root;
    const char* uri;
};

class SarifBaseUri : public testing::TestWithParam<BaseUriCase> {};

TEST_P(SarifBaseUri, IsTheRootsFileUriEndingInASlash) {
    std::ostringstream out;
    // u8path reads the bytes as UTF-8 on every platform, while a path made from a plain string on
    // Windows would use the system's code page and change "caf\xc3\xa9". With no findings the base
    // URI must still be written.
    analyze::writeSarif(out, {}, {}, std::filesystem::u8path(GetParam().root));
    EXPECT_EQ(json::parse(out.str()).at("runs").at(0).at("originalUriBaseIds").at("SRCROOT").at("uri"), GetParam().uri);
}

#ifdef _WIN32
// A drive path gets an empty host and so three slashes, while in a share the host takes the place
// of the URI's host and there are only two. Backslashes become slashes.
INSTANTIATE_TEST_SUITE_P(Sarif, SarifBaseUri,
                         testing::Values(BaseUriCase{"Drive", "C:/work/tree", "file:///C:/work/tree/"},
                                         BaseUriCase{"Backslashes", "C:\\work\\tree\\", "file:///C:/work/tree/"},
                                         BaseUriCase{"Share", "//host/share/src", "file://host/share/src/"},
                                         BaseUriCase{"EscapedBytes", "C:/tmp/caf\xc3\xa9 100%",
                                                     "file:///C:/tmp/caf%C3%A9%20100%25/"}),
                         testsupport::caseName<BaseUriCase>);
#else
// "/work/./sub/../tree" loses its dots, since sub/.. cancels out, and gives the same base as
// "/work/tree". The root "/" already ends in a slash and gets no second one. In the last case the
// two bytes of the accented letter, the blank and the '%' itself are escaped one by one.
INSTANTIATE_TEST_SUITE_P(Sarif, SarifBaseUri,
                         testing::Values(BaseUriCase{"Folder", "/work/tree", "file:///work/tree/"},
                                         BaseUriCase{"SlashAtTheEnd", "/work/tree/", "file:///work/tree/"},
                                         BaseUriCase{"NormalForm", "/work/./sub/../tree", "file:///work/tree/"},
                                         BaseUriCase{"FileSystemRoot", "/", "file:///"},
                                         BaseUriCase{"EscapedBytes", "/tmp/caf\xc3\xa9 100%",
                                                     "file:///tmp/caf%C3%A9%20100%25/"}),
                         testsupport::caseName<BaseUriCase>);
#endif

TEST(Sarif, ANameOutsideUtf8IsEscapedNeverLost) {
    // The byte E9 alone is not valid UTF-8, so it could not stand in a JSON string as it is.
    const analyze::Include step{"caf\xe9.h", "x.h", {"caf\xe9.h", 2}};
    std::ostringstream out;
    analyze::writeSarif(out, {{analyze::RuleKind::forbid, "forbid ** -> x.h", {step}}}, {}, ".");
    const json result = json::parse(out.str()).at("runs").at(0).at("results").at(0);
    // The URI keeps the exact byte as %E9, so the file can still be found by it. The message is
    // for reading and shows the character with that value, which is C3 A9 in UTF-8.
    EXPECT_EQ(result.at("locations").at(0).at("physicalLocation").at("artifactLocation").at("uri"), "caf%E9.h");
    EXPECT_EQ(result.at("message").at("text"), "caf\xc3\xa9.h includes x.h, which 'forbid ** -> x.h' forbids");
}

// The one-directory graph knows no lines; a region starts at line 1.
TEST(Sarif, AnIncludeWithoutALineHasNoRegion) {
    // The empty braces give the include neither a file nor a line. The place must then come from
    // the including node, "top".
    const analyze::Include step{"top", "left", {}};
    std::ostringstream out;
    analyze::writeSarif(out, {{analyze::RuleKind::forbid, "forbid top -> left", {step}}}, {}, ".");
    const json physical =
        json::parse(out.str()).at("runs").at(0).at("results").at(0).at("locations").at(0).at("physicalLocation");
    EXPECT_EQ(physical.at("artifactLocation").at("uri"), "top");
    EXPECT_FALSE(physical.contains("region")) << physical;
}

TEST(Sarif, NoFindingsIsALogWithNoResults) {
    std::ostringstream out;
    analyze::writeSarif(out, {}, {}, ".");
    const json log = json::parse(out.str());
    // An empty array is compared, not just a size, so results has to be present even when nothing
    // was found. The three rules stay listed as well.
    EXPECT_EQ(log.at("runs").at(0).at("results"), json::array());
    EXPECT_EQ(log.at("runs").at(0).at("tool").at("driver").at("rules").size(), 3U);
}

}  // namespace
