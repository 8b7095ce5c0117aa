#include "tools/host/TestReport.h"

#include <algorithm>
#include <filesystem>

#include "interfaces/ResultBlock.h"

namespace host {

namespace {

TestCase caseOf(const resultblock::Block& block) {
    TestCase testCase;
    testCase.name = block.input;
    if (!block.passed) {
        testCase.result = TestCase::Result::Failed;
        testCase.message = "the generated output differs from the anticipated output";
        testCase.details = std::string(resultblock::kGeneratedLabel) + block.generatedOutput + "\n" +
                           resultblock::kAnticipatedLabel + block.anticipatedOutput + "\n";
    }
    return testCase;
}

TestCase::Result resultOf(Outcome outcome) {
    switch (outcome) {
    case Outcome::Passed: return TestCase::Result::Passed;
    case Outcome::Failed: return TestCase::Result::Failed;
    case Outcome::CannotLoad:
    case Outcome::CannotStart:
    case Outcome::Threw:
    case Outcome::Crashed:
    case Outcome::TimedOut:
    case Outcome::EndedEarly: return TestCase::Result::Error;
    }
    return TestCase::Result::Error;
}

// The blocks are the cases; the run needs a case of its own only when it
// did not pass and no failed block shows that already: a run that returned
// false after blocks that all passed, or one that crashed, threw, timed out
// or ended early. A run that passed adds nothing, whatever its blocks say.
bool blocksTellTheVerdict(const std::vector<resultblock::Block>& blocks, Outcome outcome) {
    const bool allPassed =
        std::all_of(blocks.begin(), blocks.end(), [](const resultblock::Block& b) { return b.passed; });
    return outcome == Outcome::Passed || (outcome == Outcome::Failed && !allPassed);
}

TestCase runCase(const LibraryOutcome& outcome, bool withOutput) {
    TestCase testCase;
    testCase.name = std::filesystem::path(outcome.library).filename().string();
    testCase.result = resultOf(outcome.outcome);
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
    suite.errorOutput = outcome.errorOutput;
    const std::vector<resultblock::Block> blocks = resultblock::parse(outcome.output, std::string(lineEnd));
    for (const resultblock::Block& block : blocks)
        suite.cases.push_back(caseOf(block));
    if (blocks.empty() || !blocksTellTheVerdict(blocks, outcome.outcome))
        suite.cases.push_back(runCase(outcome, blocks.empty()));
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
