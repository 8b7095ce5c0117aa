// The JUnit file testhost writes, read back with XML parsers: pugixml for
// its structure, xmllint (libxml2) for strict well-formedness.

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "tests/support/Artifacts.h"
#include "tests/support/Process.h"
#include "tests/support/TempDir.h"
#include "tests/testhost/Fixtures.h"

namespace {

namespace artifacts = testsupport::artifacts;

constexpr const char* kReplacement = "\xEF\xBF\xBD";

struct ExpectedCase {
    std::string name;
    // "failure", "error" or empty for a case that passed.
    std::string problem;
    std::string message;
    std::string details;
    std::string systemOut;
};

struct ExpectedSuite {
    std::string library;
    std::vector<ExpectedCase> cases;
};

std::string fileName(const std::string& path) {
    return std::filesystem::path(path).filename().string();
}

std::string childText(const pugi::xml_node& node, const char* child) {
    return node.child(child).text().get();
}

// A time attribute: a decimal number of seconds, as CI servers read it.
void expectSeconds(const pugi::xml_node& node) {
    const std::string time = node.attribute("time").value();
    EXPECT_TRUE(std::regex_match(time, std::regex("[0-9]+(\\.[0-9]{1,3})?"))) << node.name() << " time=" << time;
}

// The class name a CI server shows: the library's file name without its
// folder and extension ("libfixture_passing"), with no dot for a reader to
// take for a package.
std::string classNameOf(const std::string& library) {
    return std::filesystem::path(library).stem().string();
}

void expectCase(const pugi::xml_node& testcase, const ExpectedCase& expected, const std::string& library) {
    expectSeconds(testcase);
    EXPECT_EQ(std::string(testcase.attribute("name").value()), expected.name);
    EXPECT_EQ(std::string(testcase.attribute("classname").value()), classNameOf(library));
    EXPECT_EQ(std::string(testcase.attribute("classname").value()).find('.'), std::string::npos);
    EXPECT_EQ(std::string(testcase.attribute("status").value()), "run");
    EXPECT_EQ(childText(testcase, "system-out"), expected.systemOut);
    const bool failed = expected.problem == "failure";
    EXPECT_EQ(static_cast<bool>(testcase.child("failure")), failed);
    EXPECT_EQ(static_cast<bool>(testcase.child("error")), expected.problem == "error");
    if (!expected.problem.empty()) {
        const pugi::xml_node problem = testcase.child(expected.problem.c_str());
        EXPECT_EQ(std::string(problem.attribute("message").value()), expected.message);
        EXPECT_EQ(std::string(problem.text().get()), expected.details);
    }
}

// The counts a <testsuite> or <testsuites> claims, checked against what it holds.
void expectCounts(const pugi::xml_node& node, std::size_t tests, std::size_t failures, std::size_t errors) {
    expectSeconds(node);
    EXPECT_EQ(node.attribute("tests").as_ullong(), tests) << node.attribute("name").value();
    EXPECT_EQ(node.attribute("failures").as_ullong(), failures) << node.attribute("name").value();
    EXPECT_EQ(node.attribute("errors").as_ullong(), errors) << node.attribute("name").value();
}

void expectSuite(const pugi::xml_node& suite, const ExpectedSuite& expected) {
    SCOPED_TRACE(expected.library);
    EXPECT_EQ(std::string(suite.attribute("name").value()), expected.library);
    std::vector<pugi::xml_node> testcases(suite.children("testcase").begin(), suite.children("testcase").end());
    ASSERT_EQ(testcases.size(), expected.cases.size());
    std::size_t failures = 0;
    std::size_t errors = 0;
    for (std::size_t i = 0; i < testcases.size(); ++i) {
        expectCase(testcases[i], expected.cases[i], expected.library);
        failures += expected.cases[i].problem == "failure" ? 1U : 0U;
        errors += expected.cases[i].problem == "error" ? 1U : 0U;
    }
    expectCounts(suite, testcases.size(), failures, errors);
}

ExpectedCase runCase(const std::string& library, const std::string& problem, const std::string& message,
                     const std::string& systemOut) {
    return {fileName(library), problem, message, "", systemOut};
}

TEST(TesthostJunitTest, OneSuitePerLibraryOneCasePerBlockOrRun) {
    const testsupport::TempDir dir;
    dir.write("TestInputs.txt", "ab\nab\nx \xFF\ny\n@\n");
    dir.write("work/.keep", "");
    const std::string junit = (dir.path() / "results.xml").string();
    const std::vector<std::string> libraries{artifacts::kTestPlugin, fixtures::kCrashing, fixtures::kHanging,
                                             fixtures::kThrowing,    fixtures::kExiting,  fixtures::kGarbling,
                                             fixtures::kFailing,     fixtures::kPassing};
    std::vector<std::string> arguments{"--timeout", "1", "--workdir", (dir.path() / "work").string(), "--junit", junit};
    arguments.insert(arguments.end(), libraries.begin(), libraries.end());
    const auto result = testsupport::runProgram(artifacts::kTesthost, arguments);
    EXPECT_EQ(result.exitCode, 1) << result.err;

    const auto strict = testsupport::runProgram("xmllint", {"--noout", junit});
    EXPECT_EQ(strict.exitCode, 0) << strict.err;
    EXPECT_EQ(strict.err, "");

    pugi::xml_document document;
    const pugi::xml_parse_result parsed = document.load_file(junit.c_str());
    ASSERT_TRUE(parsed) << parsed.description();
    const pugi::xml_node root = document.child("testsuites");
    expectCounts(root, 9, 2, 4);
    // The hanging fixture alone ran for its second.
    EXPECT_GE(root.attribute("time").as_double(), 1.0);
    const std::string garbled = std::string("utf-8 \xC3\xA9, lone ") + kReplacement + kReplacement + ", cut " +
                                kReplacement + kReplacement + ", overlong " + kReplacement + kReplacement + ", nul " +
                                kReplacement + ", escape " + kReplacement + ", markup <a href=\"x\">&amp;</a> ]]>\n";
    const std::vector<ExpectedSuite> expected{
        {libraries[0],
         {{"ab", "", "", "", ""},
          {std::string("x ") + kReplacement, "failure", "the generated output differs from the anticipated output",
           std::string("Generated Output:   x") + kReplacement + "\nAnticipated Output: y\n", ""}}},
        {libraries[1], {runCase(libraries[1], "error", fixtures::kAccessViolation, "the crashing fixture ran\n")}},
        {libraries[2], {runCase(libraries[2], "error", "timed out after 1 s", "the hanging fixture ran\n")}},
        {libraries[3], {runCase(libraries[3], "error", "threw: the throwing fixture threw", "")}},
        {libraries[4], {runCase(libraries[4], "error", "exited with 3 before finishing", "the exiting fixture ran\n")}},
        {libraries[5], {runCase(libraries[5], "", "", garbled)}},
        {libraries[6], {runCase(libraries[6], "failure", "run() returned false", "the failing fixture ran\n")}},
        {libraries[7], {runCase(libraries[7], "", "", "the passing fixture ran\n")}}};
    std::vector<pugi::xml_node> suites(root.children("testsuite").begin(), root.children("testsuite").end());
    ASSERT_EQ(suites.size(), expected.size());
    for (std::size_t i = 0; i < suites.size(); ++i)
        expectSuite(suites[i], expected[i]);
}

// The document of one run of testhost on `library`.
pugi::xml_node junitOf(const std::string& library, pugi::xml_document& document, const testsupport::TempDir& dir) {
    const std::string junit = (dir.path() / "results.xml").string();
    testsupport::runProgram(artifacts::kTesthost, {"--junit", junit, library});
    const pugi::xml_parse_result parsed = document.load_file(junit.c_str());
    EXPECT_TRUE(parsed) << parsed.description();
    return document.child("testsuites").child("testsuite");
}

TEST(TesthostJunitTest, StandardErrorIsTheSuitesSystemErr) {
    const testsupport::TempDir dir;
    pugi::xml_document document;
    const pugi::xml_node suite = junitOf(fixtures::kUnflushed, document, dir);
    EXPECT_EQ(childText(suite, "system-err"), "written to standard error\n");
    EXPECT_EQ(childText(suite.child("testcase"), "system-out"), "printed before the crash\n");
}

TEST(TesthostJunitTest, ARunThatReturnedTrueAddsNoCaseToItsFailedBlock) {
    const testsupport::TempDir dir;
    pugi::xml_document document;
    const pugi::xml_node suite = junitOf(fixtures::kFailingBlock, document, dir);
    std::vector<pugi::xml_node> testcases(suite.children("testcase").begin(), suite.children("testcase").end());
    ASSERT_EQ(testcases.size(), 1u);
    EXPECT_EQ(std::string(testcases[0].attribute("name").value()), "the input");
    EXPECT_TRUE(testcases[0].child("failure"));
    expectCounts(suite, 1, 1, 0);
}

TEST(TesthostJunitTest, AFileThatCannotBeWrittenExitsTwoBeforeRunning) {
    const testsupport::TempDir dir;
    const std::string junit = (dir.path() / "no-such-directory" / "results.xml").string();
    const auto result = testsupport::runProgram(artifacts::kTesthost, {"--junit", junit, fixtures::kPassing});
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_EQ(result.out, "");
    EXPECT_NE(result.err.find("cannot write the JUnit file " + junit + ": No such file or directory"),
              std::string::npos)
        << result.err;
}

}  // namespace
