#include "tools/host/TestReport.h"

#include <algorithm>
#include <filesystem>

#include "interfaces/ResultBlock.h"

namespace host {

namespace {

// Reads the output line by line from the front.
class LineCursor {
public:
    LineCursor(std::string_view text, std::string_view lineEnd) : rest_(text), lineEnd_(lineEnd) {}

    bool atEnd() const { return rest_.empty(); }

    // The value of the next line when it begins with `label`.
    std::optional<std::string> labelled(std::string_view label) {
        const std::optional<std::string_view> line = next();
        if (!line || line->substr(0, label.size()) != label)
            return std::nullopt;
        return std::string(line->substr(label.size()));
    }

    bool empty() {
        const std::optional<std::string_view> line = next();
        return line && line->empty();
    }

private:
    std::optional<std::string_view> next() {
        const std::size_t end = rest_.find(lineEnd_);
        if (end == std::string_view::npos)
            return std::nullopt;
        const std::string_view line = rest_.substr(0, end);
        rest_.remove_prefix(end + lineEnd_.size());
        return line;
    }

    std::string_view rest_;
    std::string_view lineEnd_;
};

std::optional<ResultBlock> parseBlock(LineCursor& lines) {
    const std::optional<std::string> verdict = lines.labelled(resultblock::kPassedLabel);
    if (!verdict || (*verdict != "0" && *verdict != "1"))
        return std::nullopt;
    ResultBlock block;
    block.passed = *verdict == "1";
    std::optional<std::string> input = lines.labelled(resultblock::kInputLabel);
    std::optional<std::string> generated = input ? lines.labelled(resultblock::kGeneratedLabel) : std::nullopt;
    std::optional<std::string> anticipated = generated ? lines.labelled(resultblock::kAnticipatedLabel) : std::nullopt;
    if (!anticipated || !lines.empty() || !lines.empty())
        return std::nullopt;
    block.input = std::move(*input);
    block.generatedOutput = std::move(*generated);
    block.anticipatedOutput = std::move(*anticipated);
    return block;
}

TestCase caseOf(const ResultBlock& block) {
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
bool blocksTellTheVerdict(const std::vector<ResultBlock>& blocks, Outcome outcome) {
    const bool allPassed = std::all_of(blocks.begin(), blocks.end(), [](const ResultBlock& b) { return b.passed; });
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

std::optional<std::vector<ResultBlock>> parseResultBlocks(std::string_view output, std::string_view lineEnd) {
    LineCursor lines(output, lineEnd);
    std::vector<ResultBlock> blocks;
    while (!lines.atEnd()) {
        std::optional<ResultBlock> block = parseBlock(lines);
        if (!block)
            return std::nullopt;
        blocks.push_back(std::move(*block));
    }
    if (blocks.empty())
        return std::nullopt;
    return blocks;
}

TestSuite suiteOf(const LibraryOutcome& outcome, std::string_view lineEnd) {
    TestSuite suite;
    suite.name = outcome.library;
    suite.seconds = outcome.seconds;
    suite.errorOutput = outcome.errorOutput;
    const auto blocks = parseResultBlocks(outcome.output, lineEnd);
    if (blocks) {
        for (const ResultBlock& block : *blocks)
            suite.cases.push_back(caseOf(block));
    }
    if (!blocks || !blocksTellTheVerdict(*blocks, outcome.outcome))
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
