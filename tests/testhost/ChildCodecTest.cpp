// The request to the child process and its verdict, each written and read
// back by the codec that testhost's two sides share.

#include "tools/host/ChildCodec.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

#include "tests/support/CaseName.h"
#include "tests/support/TempDir.h"

namespace {

using host::ChildRequest;
using host::Outcome;
using host::Verdict;
using namespace std::string_literals;

// One request and the name its test shows. The name goes into the full test name, where GoogleTest
// takes only letters, digits and underscores, and it must differ from the other names in the same
// suite.
struct RequestCase {
    std::string name;
    ChildRequest request;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of its
// type. Without it a failing test would show the parameter as raw bytes.
void PrintTo(const RequestCase& c, std::ostream* out) {
    *out << c.name;
}

class ChildArgumentsTest : public ::testing::TestWithParam<RequestCase> {};

// Writes the request to an argument list and reads it back with no process started. The fields are
// compared one by one, so a field added to the request needs its own line here, or its loss on the
// way goes unnoticed.
TEST_P(ChildArgumentsTest, ReadBackAsTheyWereWritten) {
    const ChildRequest& written = GetParam().request;
    const std::optional<ChildRequest> read = host::readChildArguments(host::childArguments(written));
    // Must stay fatal: the lines below dereference the optional, which is undefined when it is
    // empty.
    ASSERT_TRUE(read);
    EXPECT_EQ(read->verdictFile, written.verdictFile);
    EXPECT_EQ(read->run.library, written.run.library);
    EXPECT_EQ(read->run.factory, written.run.factory);
    EXPECT_EQ(read->run.repeat, written.run.repeat);
    EXPECT_EQ(read->run.workdir, written.run.workdir);
    EXPECT_EQ(read->run.listOnly, written.run.listOnly);
    EXPECT_EQ(read->runMark, written.runMark);
    EXPECT_EQ(read->run.caseName, written.run.caseName);
}

// The inner braces fill `run` by position: library, factory, repeat, workdir, listOnly, caseName.
// The verdict file and the run mark follow. A field moved in the struct would shift these values,
// in places without a compile error, since several neighbours are strings.
INSTANTIATE_TEST_SUITE_P(
    Requests, ChildArgumentsTest,
    ::testing::Values(
        RequestCase{"libraryOnly", {{"lib.so", std::nullopt, 1, std::nullopt, false, std::nullopt}, "v", ""}},
        RequestCase{"everything",
                    {{"a/lib.so", "createTest", 7, "work dir", false, std::nullopt}, "/tmp/t 1.verdict", "mark 1"}},
        RequestCase{"listOnly", {{"lib.so", "create", 1, std::nullopt, true, std::nullopt}, "v", ""}},
        RequestCase{"namedCase", {{"lib.so", std::nullopt, 2, "w", false, "AddsNumbers"}, "v", "m"}},
        // Values that look like options, or are empty, are values all the same.
        RequestCase{"valuesLikeOptions", {{"--repeat", "--workdir", 2, "", false, "--case"}, "--factory", "--mode"}},
        RequestCase{
            "mostRepeats",
            {{"lib.so", std::nullopt, std::numeric_limits<long>::max(), std::nullopt, false, std::nullopt}, "v", ""}}),
    testsupport::caseName<RequestCase>);

// A whole argument list that must be refused.
struct ArgumentsCase {
    std::string name;
    std::vector<std::string> arguments;
};

void PrintTo(const ArgumentsCase& c, std::ostream* out) {
    *out << c.name;
}

class NoChildArgumentsTest : public ::testing::TestWithParam<ArgumentsCase> {};

// A refusal is an empty optional, not an exception, so the caller can tell a child's command line
// from any other by the result alone.
TEST_P(NoChildArgumentsTest, AreNoRequest) {
    EXPECT_FALSE(host::readChildArguments(GetParam().arguments));
}

// The accepted form is --run-here, --verdict-file with its value, --repeat with a number from 1
// up, then one library. Most lists here depart from it in a single point, so that a refusal has
// one cause. 9223372036854775808 is 2^63, one more than a 64-bit long holds: it must be refused,
// not wrapped or clamped. "2x" begins with a valid number, so reading must go on to the end of the
// text.
INSTANTIATE_TEST_SUITE_P(
    Arguments, NoChildArgumentsTest,
    ::testing::Values(
        ArgumentsCase{"nothing", {}}, ArgumentsCase{"aUsersCommandLine", {"--repeat", "1", "lib.so"}},
        ArgumentsCase{"noLibrary", {"--run-here", "--verdict-file", "v", "--repeat", "1"}},
        ArgumentsCase{"noVerdictFile", {"--run-here", "--repeat", "1", "lib.so"}},
        ArgumentsCase{"noRepeat", {"--run-here", "--verdict-file", "v", "lib.so"}},
        ArgumentsCase{"repeatZero", {"--run-here", "--verdict-file", "v", "--repeat", "0", "lib.so"}},
        ArgumentsCase{"repeatNotANumber", {"--run-here", "--verdict-file", "v", "--repeat", "2x", "lib.so"}},
        ArgumentsCase{"repeatTooLarge",
                      {"--run-here", "--verdict-file", "v", "--repeat", "9223372036854775808", "lib.so"}},
        ArgumentsCase{"unknownOption", {"--run-here", "--verdict-file", "v", "--repeat", "1", "--jobs", "2", "lib.so"}},
        ArgumentsCase{"optionTwice", {"--run-here", "--verdict-file", "v", "--repeat", "1", "--repeat", "2", "lib.so"}},
        ArgumentsCase{"unknownMode", {"--run-here", "--verdict-file", "v", "--repeat", "1", "--mode", "run", "lib.so"}},
        ArgumentsCase{"twoLibraries", {"--run-here", "--verdict-file", "v", "--repeat", "1", "a.so", "b.so"}}),
    testsupport::caseName<ArgumentsCase>);

struct VerdictCase {
    std::string name;
    Verdict verdict;
};

void PrintTo(const VerdictCase& c, std::ostream* out) {
    *out << c.name;
}

// GoogleTest builds a new fixture for each test and parameter, so no verdict file is left over
// from an earlier one.
class VerdictFileTest : public ::testing::TestWithParam<VerdictCase> {
protected:
    // Must be declared before `path`: members are initialised in the order declared, and `path` is
    // made from this one.
    testsupport::TempDir dir;
    const std::filesystem::path path = dir.path() / "verdict";
};

// Covers all four fields, the two lists as well as the outcome and the message, so that a list of
// no entries must come back empty and not as one empty entry.
TEST_P(VerdictFileTest, IsReadBackAsItWasWritten) {
    const Verdict& written = GetParam().verdict;
    ASSERT_TRUE(host::writeVerdict(path, written));
    const std::optional<Verdict> read = host::readVerdict(path);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->outcome, written.outcome);
    EXPECT_EQ(read->message, written.message);
    EXPECT_EQ(read->cases, written.cases);
    EXPECT_EQ(read->failures, written.failures);
}

// A child that crashes while it writes leaves part of a verdict: no part is
// taken for a whole one.
TEST_P(VerdictFileTest, CutShortIsNoVerdict) {
    ASSERT_TRUE(host::writeVerdict(path, GetParam().verdict));
    const std::string whole = testsupport::readFile(path);
    // Tries each length from 0, the empty file, to one byte less than the whole. The full length
    // is left out because that is a valid verdict. Each prefix goes to the name that `path` holds,
    // in place of the one before.
    for (std::size_t length = 0; length < whole.size(); ++length) {
        dir.write("verdict", whole.substr(0, length));
        EXPECT_FALSE(host::readVerdict(path)) << length << " of " << whole.size() << " bytes";
    }
}

// The texts hold what a reader that looks for line ends or for the end mark would trip over: "end"
// on a line of its own inside a message, a case name and a failure, and numbers on lines of their
// own. The s suffix on the message with \0 is needed: as a plain literal it would end at the null
// byte and the rest would go untested.
INSTANTIATE_TEST_SUITE_P(
    Verdicts, VerdictFileTest,
    ::testing::Values(VerdictCase{"passed", {Outcome::Passed, ""}},
                      VerdictCase{"failed", {Outcome::Failed, "run() returned false in 2 of 3 runs"}},
                      VerdictCase{"cannotLoad", {Outcome::CannotLoad, "cannot load x.so: x.so: no such file"}},
                      // Any byte, the end mark's own among them.
                      VerdictCase{"threwLines", {Outcome::Threw, "first\nend\n\0second\r\n"s}},
                      VerdictCase{"listedCases", {Outcome::Passed, "ITest::create", {"A", "end\n", ""}, {}}},
                      VerdictCase{"failedChecks", {Outcome::Failed, "", {}, {"a.cpp:3: x failed", "2\n1\nend\n"}}}),
    testsupport::caseName<VerdictCase>);

// The write itself must report false for these three, since a child that crashed, hung or ended
// early could not have told of it. The four outcomes in the list above are the ones a child may
// write.
TEST(ChildVerdictTest, NoneIsWrittenForWhatOnlyTheParentSees) {
    const testsupport::TempDir dir;
    for (const Outcome outcome : {Outcome::Crashed, Outcome::TimedOut, Outcome::EndedEarly})
        EXPECT_FALSE(host::writeVerdict(dir.path() / "verdict", {outcome, "m"}));
}

// Nothing creates "none" in the new directory. The absence must come back as an empty optional,
// the same answer as for a file cut short.
TEST(ChildVerdictTest, AMissingFileIsNoVerdict) {
    const testsupport::TempDir dir;
    EXPECT_FALSE(host::readVerdict(dir.path() / "none"));
}

}  // namespace
