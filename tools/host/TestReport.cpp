#include "tools/host/TestReport.h"

#include <algorithm>
#include <filesystem>
#include <map>

namespace host {

namespace {

// What a case's name is when its block's input is empty.
constexpr const char* kEmptyInputName = "(empty input)";

TestCase caseOf(const resultblock::Block& block) {
    TestCase testCase;
    testCase.name = block.input.empty() ? kEmptyInputName : block.input;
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
    case Outcome::Cancelled:
    case Outcome::NotRun: return TestCase::Result::Skipped;
    case Outcome::CannotLoad:
    case Outcome::CannotStart:
    case Outcome::Threw:
    case Outcome::Crashed:
    case Outcome::TimedOut:
    case Outcome::EndedEarly:
    case Outcome::Interrupted: return TestCase::Result::Error;
    }
    return TestCase::Result::Error;
}

// The blocks are the cases; the run needs a case of its own only when it
// did not pass and no failed block shows that already: a run that returned
// false after blocks that all passed, or one that crashed, threw, timed out,
// ended early or was ended. A run that passed adds nothing, whatever its
// blocks say.
bool blocksTellTheVerdict(const std::vector<resultblock::Found>& blocks, Outcome outcome) {
    const bool allPassed =
        std::all_of(blocks.begin(), blocks.end(), [](const resultblock::Found& b) { return b.block.passed; });
    return outcome == Outcome::Passed || (outcome == Outcome::Failed && !allPassed);
}

TestCase runCase(const LibraryOutcome& outcome, bool withOutput) {
    TestCase testCase;
    testCase.standsForTheRun = true;
    testCase.name = std::filesystem::path(outcome.library).filename().string();
    if (testCase.name.empty())
        testCase.name = outcome.library;
    testCase.result = resultOf(outcome.outcome);
    if (testCase.result != TestCase::Result::Passed)
        testCase.message = outcome.message;
    if (withOutput)
        testCase.output = outcome.output;
    return testCase;
}

// The seconds, since the child started, at which the byte before `end` came.
double arrivalOf(const LibraryOutcome& outcome, std::size_t end) {
    const auto arrival = std::lower_bound(outcome.arrivals.begin(), outcome.arrivals.end(), end,
                                          [](const Arrival& a, std::size_t offset) { return a.end < offset; });
    return arrival == outcome.arrivals.end() ? outcome.seconds : arrival->seconds;
}

// The run, from 1, in which the output at `offset` was written.
long runAt(const LibraryOutcome& outcome, std::size_t offset) {
    const auto finished = std::upper_bound(outcome.runEnds.begin(), outcome.runEnds.end(), offset);
    return std::min<long>(static_cast<long>(finished - outcome.runEnds.begin()) + 1, outcome.repeat);
}

// Each name that came before gets a number from its second time on: "x", "x #2".
void makeNamesUnique(std::vector<TestCase>& cases) {
    std::map<std::string, std::size_t> seen;
    for (const TestCase& testCase : cases)
        seen.emplace(testCase.name, 0);
    for (TestCase& testCase : cases) {
        std::size_t& times = seen[testCase.name];
        if (++times == 1)
            continue;
        std::string numbered;
        do
            numbered = testCase.name + " #" + std::to_string(times++);
        while (seen.count(numbered) != 0);
        seen.emplace(numbered, 1);
        testCase.name = numbered;
    }
}

// What a run's suite says of the run itself, before its cases.
TestSuite suiteWithoutCases(const LibraryOutcome& outcome) {
    TestSuite suite;
    suite.name = outcome.library;
    suite.caseName = outcome.caseName;
    suite.className = classNameOf(outcome.library);
    suite.outcome = outcome.outcome;
    suite.message = outcome.message;
    suite.seconds = outcome.seconds;
    suite.errorOutput = outcome.errorOutput;
    return suite;
}

// The run of one named case: the case, failed by its checks, or in error
// when it crashed, timed out or could not run.
TestSuite namedCaseSuite(const LibraryOutcome& outcome) {
    TestSuite suite = suiteWithoutCases(outcome);
    TestCase testCase;
    testCase.name = *outcome.caseName;
    testCase.named = true;
    testCase.result = resultOf(outcome.outcome);
    testCase.seconds = outcome.seconds;
    testCase.output = outcome.output;
    testCase.failures = outcome.failures;
    if (testCase.result != TestCase::Result::Passed)
        testCase.message = outcome.failures.empty() ? outcome.message : outcome.failures.front();
    for (const std::string& failure : outcome.failures)
        testCase.details += failure + "\n";
    suite.cases.push_back(testCase);
    return suite;
}

// The outcome of a library of named cases: passed when every case did,
// not run when none ran, else failed.
Outcome outcomeOfCases(const std::vector<TestCase>& cases) {
    const auto has = [&cases](TestCase::Result result) {
        return std::any_of(cases.begin(), cases.end(), [result](const TestCase& c) { return c.result == result; });
    };
    if (has(TestCase::Result::Failed) || has(TestCase::Result::Error))
        return Outcome::Failed;
    return has(TestCase::Result::Passed) || cases.empty() ? Outcome::Passed : Outcome::NotRun;
}

}  // namespace

std::string runName(const std::string& library, const std::optional<std::string>& caseName) {
    return caseName ? library + ": " + *caseName : library;
}

std::vector<TestSuite> librarySuites(const std::vector<TestSuite>& runs) {
    std::vector<TestSuite> suites;
    bool extending = false;
    for (const TestSuite& run : runs) {
        if (!run.caseName) {
            suites.push_back(run);
            extending = false;
            continue;
        }
        if (!extending || suites.back().name != run.name) {
            TestSuite library;
            library.name = run.name;
            library.className = run.className;
            suites.push_back(library);
            extending = true;
        }
        TestSuite& suite = suites.back();
        suite.cases.insert(suite.cases.end(), run.cases.begin(), run.cases.end());
        suite.seconds += run.seconds;
        suite.errorOutput += run.errorOutput;
        suite.outcome = outcomeOfCases(suite.cases);
    }
    return suites;
}

std::string classNameOf(const std::string& path) {
    std::string name = std::filesystem::path(path).stem().string();
    std::replace(name.begin(), name.end(), '.', '_');
    return name.empty() ? "library" : name;
}

TestSuite suiteOf(const LibraryOutcome& outcome, std::string_view lineEnd) {
    if (outcome.caseName)
        return namedCaseSuite(outcome);
    TestSuite suite = suiteWithoutCases(outcome);
    const resultblock::Reading reading = resultblock::read(outcome.output, std::string(lineEnd));
    suite.brokenBlocks = reading.broken;
    double previousEnd = 0;
    for (const resultblock::Found& found : reading.blocks) {
        TestCase testCase = caseOf(found.block);
        if (outcome.repeat > 1)
            testCase.name += " (run " + std::to_string(runAt(outcome, found.begin)) + ")";
        const double end = arrivalOf(outcome, found.end);
        testCase.seconds = std::max(0.0, end - previousEnd);
        previousEnd = std::max(previousEnd, end);
        suite.cases.push_back(testCase);
    }
    if (reading.blocks.empty() || !blocksTellTheVerdict(reading.blocks, outcome.outcome)) {
        TestCase testCase = runCase(outcome, reading.blocks.empty());
        testCase.seconds = std::max(0.0, outcome.seconds - previousEnd);
        suite.cases.push_back(testCase);
    }
    if (!reading.blocks.empty())
        suite.otherOutput = reading.otherOutput;
    makeNamesUnique(suite.cases);
    return suite;
}

bool passed(const TestSuite& suite) {
    return suite.outcome == Outcome::Passed &&
           std::none_of(suite.cases.begin(), suite.cases.end(),
                        [](const TestCase& c) { return c.result != TestCase::Result::Passed; });
}

Summary summarize(const std::vector<TestSuite>& suites) {
    Summary summary;
    for (const TestSuite& suite : suites) {
        for (const TestCase& testCase : suite.cases) {
            if (testCase.result == TestCase::Result::Passed)
                ++summary.passed;
            else if (testCase.result == TestCase::Result::Skipped)
                ++summary.skipped;
            else
                ++summary.failed;
        }
    }
    return summary;
}

std::string summaryLine(const Summary& summary) {
    std::string line = std::to_string(summary.passed) + " passed, " + std::to_string(summary.failed) + " failed";
    if (summary.skipped > 0)
        line += ", " + std::to_string(summary.skipped) + " skipped";
    return line;
}

}  // namespace host
