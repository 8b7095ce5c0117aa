// analyze --format json: one document that a JSON parser reads, holding
// what the analyzer itself finds for the same directory.

#include <gtest/gtest.h>

#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "tests/analyze/AnalyzeProgram.h"
#include "tests/support/CaseName.h"

namespace {

using analyzetool::asJsonText;
using testsupport::runProgram;
using testsupport::artifacts::kAnalyze;
using Json = nlohmann::json;
using Names = std::vector<std::string>;

Names jsonTexts(const Names& names) {
    Names texts;
    for (const std::string& name : names)
        texts.push_back(asJsonText(name));
    return texts;
}

Names namesIn(const Json& array) {
    return array.get<Names>();
}

Json parsedOutput(const std::vector<std::string>& arguments, int exitCode) {
    const testsupport::ProcessResult result = runProgram(kAnalyze, arguments);
    EXPECT_EQ(result.exitCode, exitCode) << result.err;
    return Json::parse(result.out);
}

// Every list of `document` against the analyzer's own answers for the same
// names: `names` (raw bytes) are every name of the analysis.
void expectTheAnalyzersResults(const Json& document, const std::string& directory, const Names& names) {
    const auto analyzer = analyzetool::analyzeLikeTheTool(directory, names);
    Names roots;
    Names cycleRoots;
    analyzer->findRoots(roots, cycleRoots);
    EXPECT_EQ(namesIn(document["roots"]), jsonTexts(roots));
    EXPECT_EQ(namesIn(document["cycleRoots"]), jsonTexts(cycleRoots));
    std::map<std::string, std::string> rawNameOf;
    for (const std::string& name : names)
        rawNameOf[asJsonText(name)] = name;
    std::map<std::string, Names> dependents;
    for (const Json& package : document["packages"]) {
        const std::string& name = rawNameOf.at(package["name"].get<std::string>());
        Names direct;
        analyzer->collectDirectDependencies(name, direct);
        EXPECT_EQ(namesIn(package["direct"]), jsonTexts(direct)) << name;
        Names dependencies;
        analyzer->collectDistinctDependencies(name, dependencies);
        EXPECT_EQ(namesIn(package["dependencies"]), jsonTexts(dependencies)) << name;
        for (const std::string& dependency : dependencies)
            dependents[asJsonText(dependency)].push_back(asJsonText(name));
    }
    for (const Json& package : document["packages"])
        EXPECT_EQ(namesIn(package["dependents"]), dependents[package["name"].get<std::string>()]) << package["name"];
}

class JsonOutputTest : public ::testing::Test {
protected:
    analyzetool::ProjectFixture project;
};

TEST_F(JsonOutputTest, HoldsTheAnalyzersResultsForEveryKindOfName) {
    const Json document = parsedOutput({"--external", "--format", "json", project.directory()}, 0);
    EXPECT_EQ(document["directory"], project.directory());
    std::map<std::string, std::string> kinds;
    for (const Json& package : document["packages"])
        kinds[package["name"]] = package["kind"];
    const std::map<std::string, std::string> expectedKinds{
        {"bottom", "package"}, {"config", "header"}, {"left", "package"}, {"right", "package"},   {"ring1", "package"},
        {"ring2", "package"},  {"ring3", "package"}, {"spur", "package"}, {"sub/util", "header"}, {"top", "package"}};
    EXPECT_EQ(kinds, expectedKinds);
    EXPECT_EQ(namesIn(document["external"]), (Names{asJsonText(analyzetool::kNotUtf8Name), "other/thing", "stdio"}));
    EXPECT_TRUE(document["missing"].empty());
    EXPECT_EQ(document["cycles"], Json::parse(R"([{"packages": ["ring1", "ring2", "ring3", "spur"],
                                                  "shortestCycle": ["ring1", "ring2", "ring3", "ring1"]}])"));
    Names names;
    for (const auto& entry : kinds)
        names.push_back(entry.first == asJsonText(analyzetool::kNotUtf8Name) ? analyzetool::kNotUtf8Name : entry.first);
    names.insert(names.end(), {analyzetool::kNotUtf8Name, "other/thing", "stdio"});
    expectTheAnalyzersResults(document, project.directory(), names);
}

TEST_F(JsonOutputTest, SomethingMissingLeavesTheGraphEmpty) {
    const Json document = parsedOutput({"--format", "json", project.directory()}, 1);
    EXPECT_EQ(document["missing"], Json::parse(R"({"right": ["other/thing"], "top": ["config", "stdio"]})"));
    for (const char* member : {"packages", "external", "roots", "cycleRoots", "cycles"})
        EXPECT_EQ(document[member], Json::array()) << member;
}

// The document's bytes, on every platform apart from the line ends; the
// byte outside UTF-8 as \u00e9.
TEST_F(JsonOutputTest, IsTheSameTextEverywhere) {
    const testsupport::ScopedWorkingDirectory inParent(project.parent());
    const testsupport::ProcessResult result = runProgram(kAnalyze, {"--external", "--format", "json", "project"});
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.out, testsupport::textModeOutput(testsupport::readFile(
                              analyzetool::sourceDirectory("tests/analyze/expected/project.json"))));
    EXPECT_NE(result.out.find("\"caf\\u00e9\""), std::string::npos);
}

// The project's own folders, which include headers of each other.
class OwnSourcesTest : public ::testing::TestWithParam<const char*> {};

TEST_P(OwnSourcesTest, JsonHoldsTheAnalyzersResults) {
    const std::string directory = analyzetool::sourceDirectory(GetParam());
    const testsupport::ProcessResult result = runProgram(kAnalyze, {"--external", "--format", "json", directory});
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.err.find("could not be opened"), std::string::npos) << result.err;
    const Json document = Json::parse(result.out);
    ASSERT_FALSE(document["packages"].empty());
    ASSERT_FALSE(document["external"].empty());
    Names names = namesIn(document["external"]);
    for (const Json& package : document["packages"])
        names.push_back(package["name"]);
    for (const std::string& name : names) {
        for (const char c : name)
            ASSERT_GE(static_cast<signed char>(c), 0) << "not ASCII: " << name;
    }
    expectTheAnalyzersResults(document, directory, names);
}

INSTANTIATE_TEST_SUITE_P(Folders, OwnSourcesTest, ::testing::Values("rootline", "platform"), testsupport::ownName);

// An overlong four-byte form is no UTF-8: its bytes are bad bytes like any
// other, each written as \u00XX, and the document is whole.
TEST(OverlongNameTest, JsonTakesEachOfItsBytesForABadByte) {
    const testsupport::TempDir dir;
    dir.write("user.h", "#include \"x\xf0\x80\x80\xaf.h\"\n");
    dir.write("user.cpp", "");
    const testsupport::ProcessResult result =
        runProgram(kAnalyze, {"--external", "--format", "json", dir.path().string()});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.err.find("terminate"), std::string::npos) << result.err;
    const Json document = Json::parse(result.out, nullptr, false);
    ASSERT_FALSE(document.is_discarded()) << result.out;
    EXPECT_EQ(namesIn(document["external"]), Names{"x\xc3\xb0\xc2\x80\xc2\x80\xc2\xaf"});
    EXPECT_NE(result.out.find("\"x\\u00f0\\u0080\\u0080\\u00af\""), std::string::npos) << result.out;
}

}  // namespace
