#include "tools/host/TestReport.h"

#include <algorithm>
#include <filesystem>

#include "tools/host/ResultBlocks.h"

namespace host {

namespace {

using Kind = LibraryOutcome::Kind;

TestCase caseOf(const ResultBlock& block) {
    TestCase testCase;
    testCase.name = block.input;
    if (!block.passed) {
        testCase.result = TestCase::Result::Failed;
        testCase.message = "the generated output differs from the anticipated output";
        testCase.details =
            "Generated Output:   " + block.generatedOutput + "\nAnticipated Output: " + block.anticipatedOutput + "\n";
    }
    return testCase;
}

TestCase::Result resultOf(Kind kind) {
    switch (kind) {
    case Kind::Passed: return TestCase::Result::Passed;
    case Kind::Failed: return TestCase::Result::Failed;
    case Kind::CannotLoad:
    case Kind::Threw:
    case Kind::Crashed:
    case Kind::TimedOut:
    case Kind::EndedEarly: return TestCase::Result::Error;
    }
    return TestCase::Result::Error;
}

// A run whose blocks all passed but whose test failed, or that ended before
// finishing, needs a case of its own to show that.
bool blocksTellTheVerdict(const std::vector<ResultBlock>& blocks, Kind kind) {
    const bool allPassed = std::all_of(blocks.begin(), blocks.end(), [](const ResultBlock& b) { return b.passed; });
    return kind == Kind::Passed ? allPassed : kind == Kind::Failed && !allPassed;
}

TestCase runCase(const LibraryOutcome& outcome, bool withOutput) {
    TestCase testCase;
    testCase.name = std::filesystem::path(outcome.library).filename().string();
    testCase.result = resultOf(outcome.kind);
    if (testCase.result != TestCase::Result::Passed)
        testCase.message = outcome.message;
    if (withOutput)
        testCase.output = outcome.output;
    testCase.seconds = outcome.seconds;
    return testCase;
}

}  // namespace

TestSuite suiteOf(const LibraryOutcome& outcome, std::string_view lineEnd) {
    TestSuite suite;
    suite.name = outcome.library;
    suite.seconds = outcome.seconds;
    const auto blocks = parseResultBlocks(outcome.output, lineEnd);
    if (blocks) {
        for (const ResultBlock& block : *blocks)
            suite.cases.push_back(caseOf(block));
    }
    if (!blocks || !blocksTellTheVerdict(*blocks, outcome.kind))
        suite.cases.push_back(runCase(outcome, !blocks));
    return suite;
}

Summary summarize(const std::vector<TestSuite>& suites) {
    Summary summary;
    for (const TestSuite& suite : suites) {
        for (const TestCase& testCase : suite.cases) {
            if (testCase.result == TestCase::Result::Passed)
                ++summary.passed;
            else
                ++summary.failed;
        }
    }
    return summary;
}

std::string summaryLine(const Summary& summary) {
    return std::to_string(summary.passed) + " passed, " + std::to_string(summary.failed) + " failed";
}

}  // namespace host
