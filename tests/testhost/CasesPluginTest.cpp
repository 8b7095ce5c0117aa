// A plug-in made of named cases as a host sees it: loaded as a library, its
// case table and the SDK's ITest::create resolved by their exported names.
// Each failure must name its check, its values and the line in the source
// where it stands.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "interfaces/CaseTable.h"
#include "interfaces/FactorySymbol.h"
#include "interfaces/ITest.h"
#include "interfaces/ResultBlock.h"
#include "platform/SharedLibrary.h"
#include "tests/support/ExportTable.h"
#include "tests/testhost/CheckSource.h"
#include "tests/testhost/Fixtures.h"

namespace {

using Messages = std::vector<std::string>;

// The cases of the `checks` fixture in the order declared, each with the
// failures it must report.
const std::vector<std::pair<std::string, Messages>> kCases = {
    {"AddsSmallNumbers", {}},
    {"ChecksGoOnAfterAFailure",
     {"TESTHARNESS_CHECK(add(2, 2) == 5) failed", "TESTHARNESS_CHECK(add(1, 1) == 3) failed"}},
    {"RequireStopsTheCase", {"TESTHARNESS_REQUIRE(!empty.empty()) failed"}},
    {"RequirePassesAndTheCaseGoesOn", {}},
    {"ComparesNumbers", {"TESTHARNESS_CHECK_EQUAL(add(2, 2), 5) failed: 4 != 5"}},
    {"ComparesTextQuoted",
     {R"(TESTHARNESS_CHECK_EQUAL(std::string("two\nlines"), "two lines") failed: "two\nlines" != "two lines")"}},
    {"ComparesCStringsByTheirText", {}},
    {"ComparesCharactersAndTruth",
     {"TESTHARNESS_CHECK_EQUAL('a', 'b') failed: 'a' != 'b'",
      "TESTHARNESS_CHECK_EQUAL(add(1, 1) == 2, false) failed: true != false"}},
    {"ShowsAValueThatCannotBePrinted",
     {"TESTHARNESS_CHECK_EQUAL(Opaque{1}, Opaque{2}) failed: (a value that cannot be printed) != (a value that "
      "cannot be printed)"}},
    {"ShowsNumbersInFull",
     {"TESTHARNESS_CHECK_EQUAL(0.1 + 0.2, 0.3) failed: 0.30000000000000004 != 0.29999999999999999"}},
    {"ExpectsAThrow", {"TESTHARNESS_CHECK_THROWS(doNothing()) failed: it threw nothing"}},
    {"ThrowsAsExpected", {}},
    {"ExpectsTheRightType",
     {R"(TESTHARNESS_CHECK_THROWS_AS(fail("a runtime error"), std::logic_error) failed: it threw another type)"}},
    {"ExpectsATypeAndGetsNothing",
     {"TESTHARNESS_CHECK_THROWS_AS(doNothing(), std::logic_error) failed: it threw nothing"}},
    {"ThrowsOutOfTheCase", {"the case threw: out of the case"}},
    {"PrintsAndPasses", {}},
};

struct Recorded {
    std::string file;
    long line = 0;
    std::string message;
};

void record(void* context, const char* file, long line, const char* message) {
    static_cast<std::vector<Recorded>*>(context)->push_back({file, line, message});
}

using checksource::expectedLine;

bool endsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

class CasesPluginTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(library.isLoaded()) << library.error(); }

    platform::SharedLibrary library{fixtures::kChecks};
};

TEST_F(CasesPluginTest, TheTableNamesEveryCaseInOrderAndEachRunReportsItsFailuresWithFileAndLine) {
    using TableFunction = const testharness_case_table* (*)();
    const auto function = reinterpret_cast<TableFunction>(library.function(kTestharnessCaseTableSymbol));
    ASSERT_NE(function, nullptr) << library.error();
    const testharness_case_table* const table = function();
    ASSERT_EQ(table->version, kTestharnessCaseTableVersion);
    ASSERT_EQ(table->count, kCases.size());
    for (std::size_t i = 0; i < kCases.size(); ++i) {
        const auto& [name, messages] = kCases[i];
        EXPECT_EQ(table->name(i), name);
        std::vector<Recorded> failures;
        EXPECT_EQ(table->run(i, &record, &failures), messages.empty() ? 1 : 0) << name;
        ASSERT_EQ(failures.size(), messages.size()) << name;
        for (std::size_t f = 0; f < failures.size(); ++f) {
            EXPECT_EQ(failures[f].message, messages[f]) << name;
            EXPECT_TRUE(endsWith(failures[f].file, "checks.cpp")) << failures[f].file;
            EXPECT_EQ(failures[f].line, expectedLine(name, messages[f])) << messages[f];
        }
    }
}

// What a host that knows only ITest sees: one result block per case, named
// by it, that passed when the case did and else holds its failures.
TEST_F(CasesPluginTest, TheSdksFactoryRunsEveryCaseAndPrintsABlockPerCase) {
    using Factory = ITest* (*)();
    const auto factory = reinterpret_cast<Factory>(library.function(factorySymbol("ITest", "create")));
    ASSERT_NE(factory, nullptr) << library.error();
    const std::unique_ptr<ITest> test(factory());
    testing::internal::CaptureStdout();
    const bool passed = test->run();
    // GoogleTest reads what it captured back as text: its lines end in line feeds on every system.
    const std::string output = testing::internal::GetCapturedStdout();
    EXPECT_FALSE(passed);
    const std::vector<resultblock::Block> blocks = resultblock::parse(output, "\n");
    ASSERT_EQ(blocks.size(), kCases.size()) << output;
    for (std::size_t i = 0; i < kCases.size(); ++i) {
        const auto& [name, messages] = kCases[i];
        EXPECT_EQ(blocks[i].input, name);
        EXPECT_EQ(blocks[i].passed, messages.empty()) << name;
        EXPECT_EQ(blocks[i].anticipatedOutput, "passed");
        if (messages.empty()) {
            EXPECT_EQ(blocks[i].generatedOutput, "passed") << name;
        }
        for (const std::string& message : messages)
            EXPECT_NE(blocks[i].generatedOutput.find("checks.cpp:" + std::to_string(expectedLine(name, message)) +
                                                     ": " + message),
                      std::string::npos)
                << blocks[i].generatedOutput;
    }
}

#if !defined(_WIN32)
// ITest's members, the SDK's factory and the case table, nothing else; the
// DLL's table has a test of its own (tests/windows).
TEST(CasesPluginExportTest, ExportsITestTheFactoryAndTheCaseTable) {
    EXPECT_EQ(testsupport::exportTableDifference(fixtures::kCases, HARNESS_CASES_PLUGIN_EXPORTS), "");
}
#endif

}  // namespace
