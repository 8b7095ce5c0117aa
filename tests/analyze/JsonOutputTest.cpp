// analyze --format json: one document that a JSON parser reads, holding
// what the analyzer itself finds for the same directory.

#include <gtest/gtest.h>

#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "tests/analyze/AnalyzeProgram.h"
#include "tests/support/CaseName.h"

namespace {

using analyzetool::asJsonText;
using testsupport::runProgram;
using testsupport::artifacts::kAnalyze;
using Json = nlohmann::json;
using Names = std::vector<std::string>;

// Turns raw names into what a JSON parser reads back. A byte outside UTF-8 comes back as the
// character of its value, so raw names cannot be compared with the document directly.
Names jsonTexts(const Names& names) {
    Names texts;
    for (const std::string& name : names)
        texts.push_back(asJsonText(name));
    return texts;
}

// The conversion throws if the value is not an array of strings, which gtest reports as a failure.
Names namesIn(const Json& array) {
    return array.get<Names>();
}

// Only standard output is parsed, so messages on the error stream cannot spoil the document.
// Malformed JSON throws and fails the test.
Json parsedOutput(const std::vector<std::string>& arguments, int exitCode) {
    const testsupport::ProcessResult result = runProgram(kAnalyze, arguments);
    EXPECT_EQ(result.exitCode, exitCode) << result.err;
    return Json::parse(result.out);
}

// Every list of `document` against the analyzer's own answers for the same
// names: `names` (raw bytes) are every name of the analysis.
void expectTheAnalyzersResults(const Json& document, const std::string& directory, const Names& names) {
    // The expected answers come from the analyzer run inside the test itself and not from fixed
    // lists, so this check works for a directory of any content.
    const auto analyzer = analyzetool::analyzeLikeTheTool(directory, names);
    Names roots;
    Names cycleRoots;
    analyzer->findRoots(roots, cycleRoots);
    EXPECT_EQ(namesIn(document["roots"]), jsonTexts(roots));
    EXPECT_EQ(namesIn(document["cycleRoots"]), jsonTexts(cycleRoots));
    // Leads from the text in the document back to the raw bytes that the analyzer knows. Two raw
    // names with the same JSON text would share one entry, so callers must pass names that stay
    // distinct.
    std::map<std::string, std::string> rawNameOf;
    for (const std::string& name : names)
        rawNameOf[asJsonText(name)] = name;
    std::map<std::string, Names> dependents;
    for (const Json& package : document["packages"]) {
        // A package that is not among the given names makes at throw, and the test fails.
        const std::string& name = rawNameOf.at(package["name"].get<std::string>());
        Names direct;
        analyzer->collectDirectDependencies(name, direct);
        EXPECT_EQ(namesIn(package["direct"]), jsonTexts(direct)) << name;
        // The set sorts what is reached, so the document must list dependencies in byte order. A
        // package on a cycle reaches itself and is then listed among its own dependencies.
        const std::set<std::string> reached = analyzetool::reachableIn(analyzer->directDependencies(), name);
        const Names dependencies(reached.begin(), reached.end());
        EXPECT_EQ(namesIn(package["dependencies"]), jsonTexts(dependencies)) << name;
        // Dependents are gathered by turning the dependencies round. Each list grows in the order
        // of the document's packages, which is thus the order expected of the document too.
        for (const std::string& dependency : dependencies)
            dependents[asJsonText(dependency)].push_back(asJsonText(name));
    }
    // This needs a second pass, since a list of dependents is complete only after all packages
    // have been visited. For a package that nothing reaches, the lookup creates an empty list,
    // which is what the document must hold.
    for (const Json& package : document["packages"])
        EXPECT_EQ(namesIn(package["dependents"]), dependents[package["name"].get<std::string>()]) << package["name"];
}

class JsonOutputTest : public ::testing::Test {
protected:
    // gtest builds a new fixture object for each test, so no test sees another's project.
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
    // External names have a list of their own and must not turn up among the packages above.
    EXPECT_EQ(namesIn(document["external"]), (Names{asJsonText(analyzetool::kNotUtf8Name), "other/thing", "stdio"}));
    EXPECT_TRUE(document["missing"].empty());
    // The cycle's packages include spur, which the shortest cycle does not pass through. The
    // shortest cycle names its first package again at the end, so its three packages make four
    // entries.
    EXPECT_EQ(document["cycles"], Json::parse(R"([{"packages": ["ring1", "ring2", "ring3", "spur"],
                                                  "shortestCycle": ["ring1", "ring2", "ring3", "ring1"]}])"));
    Names names;
    for (const auto& entry : kinds)
        names.push_back(entry.first == asJsonText(analyzetool::kNotUtf8Name) ? analyzetool::kNotUtf8Name : entry.first);
    // The external names are no packages, but the analysis needs them to resolve the includes that
    // lead there.
    names.insert(names.end(), {analyzetool::kNotUtf8Name, "other/thing", "stdio"});
    expectTheAnalyzersResults(document, project.directory(), names);
}

TEST_F(JsonOutputTest, SomethingMissingLeavesTheGraphEmpty) {
    // Without --external, names that are not found count as missing and the exit code is 1. That
    // includes config, which the run with --external lists as a header.
    const Json document = parsedOutput({"--format", "json", project.directory()}, 1);
    EXPECT_EQ(document["missing"], Json::parse(R"({"right": ["other/thing"], "top": ["config", "stdio"]})"));
    // The members are still present as empty arrays and not null, so a reader need not treat this
    // outcome specially.
    for (const char* member : {"packages", "external", "roots", "cycleRoots", "cycles"})
        EXPECT_EQ(document[member], Json::array()) << member;
}

// The document's bytes, on every platform apart from the line ends; the
// byte outside UTF-8 as \u00e9.
TEST_F(JsonOutputTest, IsTheSameTextEverywhere) {
    // The directory is written to the document as given on the command line. Running from the
    // parent with the relative name "project" keeps the path of the temporary folder out of the
    // text.
    const testsupport::ScopedWorkingDirectory inParent(project.parent());
    const testsupport::ProcessResult result = runProgram(kAnalyze, {"--external", "--format", "json", "project"});
    EXPECT_EQ(result.exitCode, 0);
    // A byte for byte comparison: a deliberate change of names, order or layout must update the
    // expected file as well.
    EXPECT_EQ(result.out, testsupport::readFile(analyzetool::sourceDirectory("tests/analyze/expected/project.json")));
    // This looks at the raw text, since a parser would turn the escape back into the character and
    // hide how it was written.
    EXPECT_NE(result.out.find("\"caf\\u00e9\""), std::string::npos);
}

// The project's own folders, which include headers of each other.
class OwnSourcesTest : public ::testing::TestWithParam<const char*> {};

TEST_P(OwnSourcesTest, JsonHoldsTheAnalyzersResults) {
    const std::string directory = analyzetool::sourceDirectory(GetParam());
    const testsupport::ProcessResult result = runProgram(kAnalyze, {"--external", "--format", "json", directory});
    EXPECT_EQ(result.exitCode, 0);
    // Checked besides the exit code, so that a source file left unread is reported with the
    // program's own message.
    EXPECT_EQ(result.err.find("could not be opened"), std::string::npos) << result.err;
    const Json document = Json::parse(result.out);
    // With empty lists the loops below would have nothing to compare and the test would pass
    // without testing anything.
    ASSERT_FALSE(document["packages"].empty());
    ASSERT_FALSE(document["external"].empty());
    // Here the names come from the document itself, so they are JSON texts and not raw bytes. The
    // two are the same only for ASCII names, which the loop below makes sure of before the names
    // are used.
    Names names = namesIn(document["external"]);
    for (const Json& package : document["packages"])
        names.push_back(package["name"]);
    for (const std::string& name : names) {
        // Plain char may be unsigned, so the cast is needed: a byte from 0x80 up becomes negative
        // and fails the check.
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
    // The bytes f0 80 80 af would decode to 0x2f, a slash, which UTF-8 allows only as a single
    // byte. A decoder that checks just the lead byte and the continuation bytes would take them
    // for one character.
    dir.write("user.h", "#include \"x\xf0\x80\x80\xaf.h\"\n");
    dir.write("user.cpp", "");
    const testsupport::ProcessResult result =
        runProgram(kAnalyze, {"--external", "--format", "json", dir.path().string()});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    // Common C++ runtimes print this word when an exception goes uncaught, so the check tells a
    // crash from an ordinary error.
    EXPECT_EQ(result.err.find("terminate"), std::string::npos) << result.err;
    // With exceptions turned off, a parse error gives a discarded value, and the next check can
    // print the whole output.
    const Json document = Json::parse(result.out, nullptr, false);
    ASSERT_FALSE(document.is_discarded()) << result.out;
    // Each byte becomes the character of the same value, which takes two bytes in UTF-8: f0 turns
    // into c3 b0, 80 into c2 80 and af into c2 af.
    EXPECT_EQ(namesIn(document["external"]), Names{"x\xc3\xb0\xc2\x80\xc2\x80\xc2\xaf"});
    EXPECT_NE(result.out.find("\"x\\u00f0\\u0080\\u0080\\u00af\""), std::string::npos) << result.out;
}

// b and c include each other: the lists still hold everything reached.
TEST(JsonReachabilityTest, ListsHoldWhatIsReachedAroundMutualIncludes) {
    const testsupport::TempDir dir;
    analyzetool::writeMutualIncludes(dir);
    const Json document = parsedOutput({"--format", "json", dir.path().string()}, 0);
    std::map<std::string, std::pair<Names, Names>> lists;
    for (const Json& package : document["packages"])
        lists[package["name"]] = {namesIn(package["dependencies"]), namesIn(package["dependents"])};
    // The first list of a pair holds the dependencies, the second the dependents. Since b and c
    // reach each other, both stand in their own lists, while a and d lie outside the cycle and do
    // not.
    const std::map<std::string, std::pair<Names, Names>> expected{{"a", {{"b", "c", "d"}, {}}},
                                                                  {"b", {{"b", "c", "d"}, {"a", "b", "c"}}},
                                                                  {"c", {{"b", "c", "d"}, {"a", "b", "c"}}},
                                                                  {"d", {{}, {"a", "b", "c"}}}};
    EXPECT_EQ(lists, expected);
}

// One rule of the JSON text each, on a package whose includes name every
// kind of string: UTF-8 beyond ASCII, a byte outside UTF-8, control bytes,
// quotes and backslashes.
class JsonRulesTest : public ::testing::Test {
protected:
    // Runs the program once for a whole suite, as the tests only read its text. JsonStringTest
    // inherits this but is a suite of its own, so the program runs again for it and output is set
    // anew.
    static void SetUpTestSuite() {
        const testsupport::TempDir dir;
        // The literal is split after \xbc because a hexadecimal escape takes in all hex digits
        // that follow, and the b and e of "ber" would be read as part of it.
        dir.write("top.h",
                  "#include \"\xc3\xbc"
                  "ber.h\"\n#include \"caf\xe9.h\"\n#include \"smile\xf0\x9f\x98\x80.h\"\n"
                  "#include \"tab\tname.h\"\n#include \"quote\"name.h\"\n#include \"back\\slash.h\"\n"
                  "#include \"ctl\x01.h\"\n#include \"ring.h\"\n");
        dir.write("top.cpp", "");
        // Closes the cycle between top and ring, on which the checks of one cycle and of empty
        // roots depend.
        dir.write("ring.h", "#include \"top.h\"\n");
        dir.write("ring.cpp", "");
        const testsupport::ProcessResult result =
            runProgram(kAnalyze, {"--external", "--format", "json", dir.path().string()});
        EXPECT_EQ(result.exitCode, 0) << result.err;
        output = new std::string(result.out);
    }
    static void TearDownTestSuite() { delete output; }

    static const std::string* output;
};

const std::string* JsonRulesTest::output = nullptr;

TEST_F(JsonRulesTest, EveryByteIsAscii) {
    // Without the cast, a signed char from 0x80 up would be negative and pass. The assertion stops
    // at the first such byte, so a bad document does not flood the log.
    for (std::size_t at = 0; at < output->size(); ++at)
        ASSERT_LT(static_cast<unsigned char>((*output)[at]), 0x80) << "at byte " << at;
}

struct StringRule {
    const char* name;
    std::string written;
};

// JsonRulesTest is already a gtest fixture, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class JsonStringTest : public JsonRulesTest, public ::testing::WithParamInterface<StringRule> {};

// The search runs over the raw output, because parsing would undo the escapes under test.
TEST_P(JsonStringTest, IsWrittenAsTheRuleSays) {
    EXPECT_NE(output->find(GetParam().written), std::string::npos) << *output;
}

// Raw literals keep the backslashes as the document has them. The surrogate pair comes from the
// bytes f0 9f 98 80, which are U+1F600: less 0x10000 this is 0xf600, whose upper ten bits 0x3d
// give d83d and whose lower ten bits 0x200 give de00.
INSTANTIATE_TEST_SUITE_P(Rules, JsonStringTest,
                         ::testing::Values(StringRule{"CharacterBeyondAsciiIsAnEscape", R"("\u00fcber")"},
                                           StringRule{"CharacterBeyondSixteenBitsIsASurrogatePair",
                                                      R"("smile\ud83d\ude00")"},
                                           StringRule{"ByteOutsideUtf8IsTheCharacterOfItsValue", R"("caf\u00e9")"},
                                           StringRule{"TabIsAnEscape", R"("tab\tname")"},
                                           StringRule{"OtherControlByteIsAnEscape", R"("ctl\u0001")"},
                                           StringRule{"QuoteIsEscaped", R"("quote\"name")"},
                                           StringRule{"BackslashIsEscaped", R"("back\\slash")"}),
                         testsupport::caseName<StringRule>);

// Needs ordered_json, which keeps members as they were read; the plain json type sorts them by key
// and would hide a changed order.
std::vector<std::string> keysOf(const nlohmann::ordered_json& object) {
    std::vector<std::string> keys;
    for (const auto& member : object.items())
        keys.push_back(member.key());
    return keys;
}

TEST_F(JsonRulesTest, MembersComeInAFixedOrder) {
    const auto document = nlohmann::ordered_json::parse(*output);
    // The complete list is compared, so an added member fails here too.
    EXPECT_EQ(keysOf(document), (Names{"schemaVersion", "directory", "packages", "missing", "external", "roots",
                                       "cycleRoots", "cycles"}));
    EXPECT_EQ(document["schemaVersion"], 1);
    ASSERT_FALSE(document["packages"].empty());
    for (const auto& package : document["packages"])
        EXPECT_EQ(keysOf(package), (Names{"name", "kind", "direct", "dependencies", "dependents"}));
    ASSERT_EQ(document["cycles"].size(), 1U);
    EXPECT_EQ(keysOf(document["cycles"][0]), (Names{"packages", "shortestCycle"}));
}

// Two spaces a level, each member and element on a line of its own, empty
// arrays and objects on one line, and a line feed after the document.
TEST_F(JsonRulesTest, LayoutIsIndentedByTwoSpaces) {
    // The comparison stops before the directory's value, since the temporary path differs from run
    // to run.
    const std::string text = "{\n  \"schemaVersion\": 1,\n  \"directory\": ";
    EXPECT_EQ(output->compare(0, text.size(), text), 0) << *output;
    // ring sorts before top, so it is the first package although top.h was written first.
    EXPECT_NE(output->find("  \"packages\": [\n    {\n      \"name\": \"ring\",\n"), std::string::npos) << *output;
    // top and ring include each other, so neither is a root without dependents, and the list is
    // empty.
    EXPECT_NE(output->find("  \"roots\": [],\n"), std::string::npos) << *output;
    EXPECT_NE(output->find("  \"missing\": {},\n"), std::string::npos) << *output;
    // The cycles array comes last and is not empty here, so its closing bracket stands on its own
    // line before the final brace.
    const std::string end = "  ]\n}\n";
    // On a shorter output the unsigned subtraction below would wrap round and substr would throw,
    // so the size is checked first.
    ASSERT_GE(output->size(), end.size());
    EXPECT_EQ(output->substr(output->size() - end.size()), end);
}

}  // namespace
