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
#include "tests/support/TesthostOutput.h"
#include "tests/testhost/Fixtures.h"

namespace {

namespace artifacts = testsupport::artifacts;

// Runs the built testhost on fixture plug-ins and checks the JUnit XML it leaves behind. A test
// gives testhost a path in a fresh temporary directory, waits for the process to end, and only
// then loads the file. The first tests compare the parsed tree with expected suites and cases,
// working down from suite to case to attribute through the helpers. The later ones also pass the
// file to xmllint and to a Python reader, whose printed summary is compared as text. Helpers
// report mismatches with EXPECT so that one run shows several, and use ASSERT where a later index
// depends on the result.
constexpr const char* kReplacement = "\xEF\xBF\xBD";

// What one <testcase> should hold. The problem text doubles as the name of the child element to
// look up, so it has to be spelt exactly like the element. Message and details are compared only
// when there is a problem; the captured output is compared for passing cases too.
struct ExpectedCase {
    std::string name;
    // "failure", "error" or empty for a case that passed.
    std::string problem;
    // The message attribute of the <failure> or <error> element, a single sentence.
    std::string message;
    // The text inside the problem element. For a result block it is the two output lines; runCase
    // leaves it empty, because a whole run that fails has no outputs to show.
    std::string details;
    // What the case printed, with unprintable bytes already replaced. Empty matches both an empty
    // element and a missing one.
    std::string systemOut;
};

// One library's <testsuite>. The cases are matched by position, so they must be listed in the
// order testhost writes them.
struct ExpectedSuite {
    // The full path as given on the command line. The suite name must equal it, while the class
    // name and the name of a whole-run case are derived from it.
    std::string library;
    std::vector<ExpectedCase> cases;
};

// Keeps the extension, unlike classNameOf: a run without blocks is a case named
// "libfixture_passing.so" in the class "libfixture_passing".
std::string fileName(const std::string& path) {
    return std::filesystem::path(path).filename().string();
}

// pugixml returns a null node for a child that does not exist, and its text reads as an empty
// string, so no check for presence is needed before the call.
std::string childText(const pugi::xml_node& node, const char* child) {
    return node.child(child).text().get();
}

// A time attribute: a decimal number of seconds, as CI servers read it.
void expectSeconds(const pugi::xml_node& node) {
    // A missing attribute reads as an empty string, which the pattern below refuses.
    const std::string time = node.attribute("time").value();
    // regex_match must cover the whole value: "1" and "0.123" pass, while "0.1234", ".5", "-1" and
    // "1e-05" do not. The exponent form matters because default number formatting can produce it
    // for very short times.
    EXPECT_TRUE(std::regex_match(time, std::regex("[0-9]+(\\.[0-9]{1,3})?"))) << node.name() << " time=" << time;
}

// The class name a CI server shows: the library's file name without its
// folder and extension ("libfixture_passing"), with no dot for a reader to
// take for a package.
std::string classNameOf(const std::string& library) {
    // stem() cuts only the last extension, so a library called "a.b.so" would give "a.b" and break
    // the no-dot check in expectCase.
    return std::filesystem::path(library).stem().string();
}

// Checks one <testcase> against its expectation. The library path is passed in because the class
// name comes from the library and not from the case.
void expectCase(const pugi::xml_node& testcase, const ExpectedCase& expected, const std::string& library) {
    expectSeconds(testcase);
    EXPECT_EQ(std::string(testcase.attribute("name").value()), expected.name);
    EXPECT_EQ(std::string(testcase.attribute("classname").value()), classNameOf(library));
    // Stated apart from the comparison above, since that one would still agree if classNameOf and
    // testhost both let a dot through.
    EXPECT_EQ(std::string(testcase.attribute("classname").value()).find('.'), std::string::npos);
    EXPECT_EQ(std::string(testcase.attribute("status").value()), "run");
    EXPECT_EQ(childText(testcase, "system-out"), expected.systemOut);
    // Both elements are checked for presence and absence, so a passing case must have neither and
    // a failing one must not carry the other kind as well.
    const bool failed = expected.problem == "failure";
    EXPECT_EQ(static_cast<bool>(testcase.child("failure")), failed);
    EXPECT_EQ(static_cast<bool>(testcase.child("error")), expected.problem == "error");
    if (!expected.problem.empty()) {
        // The problem text is the element name here. If the element is missing, the null node
        // reads as empty and the message comparison reports it.
        const pugi::xml_node problem = testcase.child(expected.problem.c_str());
        EXPECT_EQ(std::string(problem.attribute("message").value()), expected.message);
        EXPECT_EQ(std::string(problem.text().get()), expected.details);
    }
}

// The counts a <testsuite> or <testsuites> claims, checked against what it holds.
void expectCounts(const pugi::xml_node& node, std::size_t tests, std::size_t failures, std::size_t errors) {
    // Suites and the root element both carry a time, so its form is checked here for the two
    // levels at once.
    expectSeconds(node);
    EXPECT_EQ(node.attribute("tests").as_ullong(), tests) << node.attribute("name").value();
    EXPECT_EQ(node.attribute("failures").as_ullong(), failures) << node.attribute("name").value();
    EXPECT_EQ(node.attribute("errors").as_ullong(), errors) << node.attribute("name").value();
}

// Checks the cases first and then the totals, which are counted from the expectation and not from
// the XML. For the first library of the big test that gives 2 tests, 1 failure and 0 errors.
void expectSuite(const pugi::xml_node& suite, const ExpectedSuite& expected) {
    // Adds the library to the messages of failures inside the helpers, which would otherwise not
    // say which suite they belong to.
    SCOPED_TRACE(expected.library);
    EXPECT_EQ(std::string(suite.attribute("name").value()), expected.library);
    std::vector<pugi::xml_node> testcases(suite.children("testcase").begin(), suite.children("testcase").end());
    // Guards the indexing below. ASSERT leaves only this function, so the caller's loop still goes
    // on to the next suite.
    ASSERT_EQ(testcases.size(), expected.cases.size());
    std::size_t failures = 0;
    std::size_t errors = 0;
    for (std::size_t i = 0; i < testcases.size(); ++i) {
        expectCase(testcases[i], expected.cases[i], expected.library);
        // A failure and an error are exclusive: a case adds to one of the two counts or to
        // neither.
        failures += expected.cases[i].problem == "failure" ? 1U : 0U;
        errors += expected.cases[i].problem == "error" ? 1U : 0U;
    }
    expectCounts(suite, testcases.size(), failures, errors);
}

// The expectation for a library that printed no result blocks: its whole run is one case, named
// after the file.
ExpectedCase runCase(const std::string& library, const std::string& problem, const std::string& message,
                     const std::string& systemOut) {
    return {fileName(library), problem, message, "", systemOut};
}

// Covers the ways a library can end in a single run: passed, failed, crashed, hung, threw, exited
// early, and printed bytes that XML cannot hold. One bad library must neither stop the others nor
// spoil the file.
TEST(TesthostJunitTest, OneSuitePerLibraryOneCasePerBlockOrRun) {
    const testsupport::TempDir dir;
    // Lines come in pairs of input and anticipated output, ended by "@". The first pair matches;
    // the second holds a byte that is not UTF-8 and differs from "y", so it fails and also tests
    // the replacement.
    dir.write("TestInputs.txt", "ab\nab\nx \xFF\ny\n@\n");
    // Creates the working directory. The input file lies in its parent, where the tokenizer
    // plug-in looks for it.
    dir.write("work/.keep", "");
    const std::string junit = (dir.path() / "results.xml").string();
    // The order matters twice: it is the order of the arguments and that of the expected suites,
    // which refer back to these entries by index.
    const std::vector<std::string> libraries{artifacts::kTestPlugin, fixtures::kCrashing, fixtures::kHanging,
                                             fixtures::kThrowing,    fixtures::kExiting,  fixtures::kGarbling,
                                             fixtures::kFailing,     fixtures::kPassing};
    // One second is enough to catch the hanging fixture, and it also sets the lower bound for the
    // root's time further down.
    std::vector<std::string> arguments{"--timeout", "1", "--workdir", (dir.path() / "work").string(), "--junit", junit};
    arguments.insert(arguments.end(), libraries.begin(), libraries.end());
    const auto result = testsupport::runProgram(artifacts::kTesthost, arguments);
    // Crashes and timeouts of a library still end in 1, the status for tests that did not pass; 2
    // is kept for testhost's own errors.
    EXPECT_EQ(result.exitCode, 1) << result.err;

    // --noout suppresses the echoed document, so what xmllint writes is a complaint. Standard
    // error is checked as well as the status, because a warning alone leaves the status at 0.
    const auto strict = testsupport::runProgram("xmllint", {"--noout", junit});
    EXPECT_EQ(strict.exitCode, 0) << strict.err;
    EXPECT_EQ(strict.err, "");

    pugi::xml_document document;
    const pugi::xml_parse_result parsed = document.load_file(junit.c_str());
    ASSERT_TRUE(parsed) << parsed.description();
    const pugi::xml_node root = document.child("testsuites");
    // Two cases from the tokenizer plug-in and one from each of the other seven libraries make 9.
    // The failures are its second block and the failing fixture; the errors are the crash, the
    // hang, the exception and the early exit.
    expectCounts(root, 9, 2, 4);
    // The hanging fixture alone ran for its second.
    EXPECT_GE(root.attribute("time").as_double(), 1.0);
    // What the garbling fixture's output must look like after parsing. Valid UTF-8 and markup come
    // back unchanged, which shows they were escaped properly. The lone, cut and overlong sequences
    // become two replacement characters each, the NUL and the escape one each, as XML 1.0 allows
    // neither of those two even when escaped.
    const std::string garbled = std::string("utf-8 \xC3\xA9, lone ") + kReplacement + kReplacement + ", cut " +
                                kReplacement + kReplacement + ", overlong " + kReplacement + kReplacement + ", nul " +
                                kReplacement + ", escape " + kReplacement + ", markup <a href=\"x\">&amp;</a> ]]>\n";
    // The block's case name keeps the blank of its input, "x " and the replacement, while the
    // generated output has lost it. The other suites hold a single case for the whole run.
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
    // Collected first so that the number can be compared before the two lists are walked together.
    std::vector<pugi::xml_node> suites(root.children("testsuite").begin(), root.children("testsuite").end());
    ASSERT_EQ(suites.size(), expected.size());
    for (std::size_t i = 0; i < suites.size(); ++i)
        expectSuite(suites[i], expected[i]);
}

// The document of one run of testhost on `library`.
pugi::xml_node junitOf(const std::string& library, pugi::xml_document& document, const testsupport::TempDir& dir) {
    const std::string junit = (dir.path() / "results.xml").string();
    // The exit status is ignored, since the callers pass fixtures that fail or crash on purpose.
    testsupport::runProgram(artifacts::kTesthost, {"--junit", junit, library});
    const pugi::xml_parse_result parsed = document.load_file(junit.c_str());
    // EXPECT and not ASSERT, because ASSERT cannot be used in a function that returns a value.
    // After a failed load the returned node is null and the caller's comparisons report it.
    EXPECT_TRUE(parsed) << parsed.description();
    // The node is only a handle into the document. That is why the caller owns the document and
    // must keep it alive while using the node.
    return document.child("testsuites").child("testsuite");
}

// Standard error goes to the suite and standard output to the case. The fixture crashes after
// printing, so this also shows that text printed before a crash still reaches the file.
TEST(TesthostJunitTest, StandardErrorIsTheSuitesSystemErr) {
    const testsupport::TempDir dir;
    pugi::xml_document document;
    const pugi::xml_node suite = junitOf(fixtures::kUnflushed, document, dir);
    EXPECT_EQ(childText(suite, "system-err"), "written to standard error\n");
    EXPECT_EQ(childText(suite.child("testcase"), "system-out"), "printed before the crash\n");
}

// The block failed although run() returned true. The block alone must stand for the run: a second,
// passing case named after the library would raise the test count to 2.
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

// Each named case is a <testcase> of its library's suite: a failed check a
// <failure> naming its file:line and values, a crash or a hang an <error>.
TEST(TesthostJunitTest, EachNamedCaseIsATestcaseWithItsFailureOrError) {
    const testsupport::TempDir dir;
    const std::string junit = (dir.path() / "cases.xml").string();
    // The timeout ends the case that hangs; without it this test would wait for as long as the
    // fixture does.
    testsupport::runProgram(artifacts::kTesthost, {"--timeout", "1", "--junit", junit, fixtures::kCases});
    pugi::xml_document document;
    ASSERT_TRUE(document.load_file(junit.c_str()));
    const pugi::xml_node suite = document.child("testsuites").child("testsuite");
    EXPECT_EQ(std::string(suite.attribute("name").value()), fixtures::kCases);
    // The two errors are the crash and the hang checked below; failed checks count as failures
    // instead.
    expectCounts(suite, 20, 11, 2);
    // Looks a case up by name, so the checks below do not depend on the order of the cases.
    const auto testcase = [&suite](const char* name) {
        return suite.find_child_by_attribute("testcase", "name", name);
    };
    const std::string check = "TESTHARNESS_CHECK_EQUAL(add(2, 2), 5) failed: 4 != 5";
    const std::string message = testcase("ComparesNumbers").child("failure").attribute("message").value();
    // The inner replace puts a backslash before each bracket, plus and dot, turning "add(2, 2)"
    // into "add\(2, 2\)", so the check's text is matched literally. The line number stays a
    // pattern, so editing the fixture does not break this test.
    EXPECT_TRUE(std::regex_match(
        message, std::regex(".*checks\\.cpp:[0-9]+: " + std::regex_replace(check, std::regex(R"([()+.])"), R"(\$&)"))))
        << message;
    // The element's text repeats the message with a line end, for readers that show only one of
    // the two.
    EXPECT_EQ(childText(testcase("ComparesNumbers"), "failure"), message + "\n");
    EXPECT_EQ(std::string(testcase("Crashes").child("error").attribute("message").value()), fixtures::kAccessViolation);
    EXPECT_EQ(std::string(testcase("Hangs").child("error").attribute("message").value()), "timed out after 1 s");
    // Output from before the timeout is kept, and it belongs to the case that printed it.
    EXPECT_EQ(childText(testcase("Hangs"), "system-out"), "the hanging case started\n");
    EXPECT_EQ(childText(testcase("PrintsAndPasses"), "system-out"), "a line of the case's own\n");
    EXPECT_EQ(std::string(testcase("PrintsAndPasses").attribute("classname").value()), classNameOf(fixtures::kCases));
    EXPECT_FALSE(testcase("PassesAfterTheCrash").child("failure"));
}

// The file is tried before a library is started, so a long run cannot end without a place for its
// results. The empty standard output shows that the fixture never ran.
TEST(TesthostJunitTest, AFileThatCannotBeWrittenExitsTwoBeforeRunning) {
    const testsupport::TempDir dir;
    // The parent directory is missing, which makes opening the file fail.
    const std::string junit = (dir.path() / "no-such-directory" / "results.xml").string();
    const auto result = testsupport::runProgram(artifacts::kTesthost, {"--junit", junit, fixtures::kPassing});
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_EQ(result.out, "");
    EXPECT_NE(result.err.find("cannot write the JUnit file " + junit + ": No such file or directory"),
              std::string::npos)
        << result.err;
}

// The file as Debian's python3-junitparser reads it (read_junit.py), the
// times left out where they are not the point.
std::string asJunitparserReadsIt(const std::string& junit, bool withTimes = false) {
    const auto read = testsupport::runProgram(HARNESS_SYSTEM_PYTHON, {HARNESS_READ_JUNIT, junit});
    EXPECT_EQ(read.exitCode, 0) << read.err;
    // The blank before "time=" is removed with it, so the remaining fields stay separated by a
    // single blank.
    return withTimes ? read.out : std::regex_replace(read.out, std::regex(" time=[0-9.]+"), "");
}

// xmllint without --huge: the limits of libxml2, which lxml and GitLab's reader share.
void expectXmllintTakesIt(const std::string& junit) {
    const auto strict = testsupport::runProgram("xmllint", {"--noout", junit});
    EXPECT_EQ(strict.exitCode, 0) << strict.err;
    EXPECT_EQ(strict.err, "");
}

// Two blocks with the same input would be indistinguishable to a reader, so the second becomes
// "same #2", and an empty input gets a visible name. The reader prints line ends as a backslash
// and an "n", which keeps each case on one line of its summary.
TEST(TesthostJunitReadersTest, BlocksAmongOtherOutputAreUniquelyNamedCasesWithTheirLineEndsShownBack) {
    const testsupport::TempDir dir;
    const std::string junit = (dir.path() / "results.xml").string();
    testsupport::runProgram(artifacts::kTesthost, {"--junit", junit, fixtures::kChatty});
    expectXmllintTakesIt(junit);
    const std::string failure = " failure(the generated output differs from the anticipated output: ";
    EXPECT_EQ(asJunitparserReadsIt(junit), "testsuites tests=4\nsuite " + std::string(fixtures::kChatty) +
                                               " tests=4 failures=2 errors=0 skipped=0\n"
                                               "case same classname=libfixture_chatty\n"
                                               "case same #2 classname=libfixture_chatty" +
                                               failure +
                                               "Generated Output:   b\\nAnticipated Output: c\\n)\n"
                                               "case (empty input) classname=libfixture_chatty\n"
                                               "case two\\nlines classname=libfixture_chatty" +
                                               failure +
                                               "Generated Output:   a\\nb\\nAnticipated Output: a\\\\b\\n)\n"
                                               "system-out 40 characters\n");
}

// Each case is timed from the end of the block before; the whole run by the
// wall clock, not by the sum of libraries that ran at the same time.
TEST(TesthostJunitReadersTest, CasesAreTimedByTheirBlocksAndTheRunByTheWallClock) {
    const testsupport::TempDir dir;
    const std::string junit = (dir.path() / "results.xml").string();
    // The same library is given twice and two jobs are allowed, so that the two suites overlap in
    // time.
    testsupport::runProgram(artifacts::kTesthost, {"-j", "2", "--junit", junit, fixtures::kTimed, fixtures::kTimed});
    pugi::xml_document document;
    ASSERT_TRUE(document.load_file(junit.c_str()));
    const pugi::xml_node root = document.child("testsuites");
    double suites = 0;
    for (const pugi::xml_node& suite : root.children("testsuite")) {
        suites += suite.attribute("time").as_double();
        const pugi::xml_node atOnce = suite.find_child_by_attribute("testcase", "name", "at once");
        const pugi::xml_node later = suite.find_child_by_attribute("testcase", "name", "later");
        // If blocks were stamped when the whole output had been read, both cases would show about
        // the same time. The gap between the two bounds rules that out.
        EXPECT_LT(atOnce.attribute("time").as_double(), 0.4);
        EXPECT_GE(later.attribute("time").as_double(), 0.45);
    }
    EXPECT_GE(suites, 1.0);
    // Two runs of half a second side by side add up to 1.0 while the clock shows little more than
    // 0.5. A root time computed as the sum would equal the suites' total and fail here.
    EXPECT_LT(root.attribute("time").as_double(), suites);
}

// libxml2 refuses very long text nodes by default, so output is cut in the middle: the start and
// the end are kept, with a notice between them.
TEST(TesthostJunitReadersTest, AHugeOutputIsHeldToTheLimitWithItsHeadAndTail) {
    const testsupport::TempDir dir;
    const std::string junit = (dir.path() / "results.xml").string();
    const auto result = testsupport::runProgram(artifacts::kTesthost, {"--junit", junit, fixtures::kHuge});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    expectXmllintTakesIt(junit);
    EXPECT_NE(asJunitparserReadsIt(junit).find("case libfixture_huge.so classname=libfixture_huge\n"),
              std::string::npos);
    pugi::xml_document document;
    ASSERT_TRUE(document.load_file(junit.c_str()));
    // Copied into a string because the document is loaded again below, which frees the text the
    // returned pointer refers to.
    const std::string out = document.child("testsuites").child("testsuite").child("testcase").child_value("system-out");
    // 1 << 20 is 1048576 bytes, the default limit; the extra 100 leave room for the notice line.
    EXPECT_LE(out.size(), (std::size_t{1} << 20) + 100);
    // rfind with position 0 tests for a prefix without searching the rest of the text.
    EXPECT_EQ(out.rfind("line 000001 of the huge fixture's output", 0), 0u);
    EXPECT_NE(out.find("line 300000 of the huge fixture's output, some forty more bytes\n"), std::string::npos);
    EXPECT_TRUE(std::regex_search(out, std::regex("\n\\[testhost: [0-9]+ bytes left out here, beyond the limit of "
                                                  "1048576 bytes\\]\n")));
    // No limit: the whole output, as it came.
    testsupport::runProgram(artifacts::kTesthost, {"--junit-output-limit", "0", "--junit", junit, fixtures::kHuge});
    ASSERT_TRUE(document.load_file(junit.c_str()));
    // On the console of the first run the fixture's output comes before the status text "1/1 ", so
    // the position of that text is the number of bytes the fixture printed. The limit applies to
    // the file and not to the console.
    EXPECT_EQ(
        std::string(document.child("testsuites").child("testsuite").child("testcase").child_value("system-out")).size(),
        result.out.find("1/1 "));
}

TEST(TesthostJunitReadersTest, TheFileIsReplacedWholeAndNothingElseIsLeftBeside) {
    const testsupport::TempDir dir;
    // The old content is not XML, so any of it left in the file would make xmllint complain.
    const std::string junit = dir.write("results.xml", "an older run's file").string();
    testsupport::runProgram(artifacts::kTesthost, {"--junit", junit, fixtures::kPassing});
    expectXmllintTakesIt(junit);
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
        names.push_back(entry.path().filename().string());
    // A temporary file left beside the result would appear as a second name.
    EXPECT_EQ(names, std::vector<std::string>{"results.xml"});
}

// Stopped while the hanging fixture runs, testhost reports what finished and
// what was running, writes the file, and then ends as the signal asks.
TEST(TesthostJunitReadersTest, AnInterruptedRunWritesWhatFinishedAndWhatRan) {
    const testsupport::TempDir dir;
    const std::string junit = (dir.path() / "results.xml").string();
    const std::string out = (dir.path() / "out").string();
    // A shell's background job ignores SIGINT unless it is given back; a
    // testhost that never ends is ended after a minute. --foreground: timeout
    // passes the signal to testhost alone, not once more to its whole group,
    // where a second signal would end testhost at once.
    const std::string script =
        "env --default-signal=INT timeout --foreground 60 " + testsupport::shellQuote(artifacts::kTesthost) +
        " --junit " + testsupport::shellQuote(junit) + " " + testsupport::shellQuote(fixtures::kPassing) + " " +
        testsupport::shellQuote(fixtures::kHanging) + " " + testsupport::shellQuote(fixtures::kPassing) + " >" +
        testsupport::shellQuote(out) + " & host=$!; until grep -q hanging " + testsupport::shellQuote(out) +
        "; do sleep 0.05; done; kill -INT $host; wait $host; echo $?";
    // The loop waits until the hanging fixture's line is in the output file, so the signal arrives
    // during the second library and not before it. testhost's own output goes to that file,
    // leaving the echoed status as the only thing on standard output.
    const auto result = testsupport::runProcess("sh -c " + testsupport::shellQuote(script));
    // 130 is 128 + 2, the shell's status for a process ended by SIGINT, whose number is 2.
    EXPECT_EQ(result.out, "130\n") << result.err;
    const std::string printed = testsupport::withPlainStatusLines(testsupport::readFile(out));
    EXPECT_NE(printed.find("[2/3 Interrupted]\n[3/3 Not run]\n"), std::string::npos) << printed;
    // The interrupted library counts as failed; the third one never started and is in neither
    // number.
    EXPECT_NE(printed.find("\n1 passed, 1 failed\n"), std::string::npos) << printed;
    expectXmllintTakesIt(junit);
    // Only two suites are written: the one that finished and the one that was running, which
    // becomes an error. The library that was not run gets no suite at all.
    EXPECT_EQ(asJunitparserReadsIt(junit),
              "testsuites tests=2\nsuite " + std::string(fixtures::kPassing) +
                  " tests=1 failures=0 errors=0 skipped=0\ncase libfixture_passing.so classname=libfixture_passing\n"
                  "suite " +
                  fixtures::kHanging +
                  " tests=1 failures=0 errors=1 skipped=0\ncase libfixture_hanging.so "
                  "classname=libfixture_hanging error(interrupted: )\n");
}

}  // namespace
