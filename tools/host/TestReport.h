#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "tools/host/ChildRun.h"

// The cases and the summary made of a library's run.
namespace host {

// One reported case: a result block (interfaces/ResultBlock.h), or a whole run
// when its output is anything else.
struct TestCase {
    enum class Result { Passed, Failed, Error };
    std::string name;
    Result result = Result::Passed;
    // Why it failed or what went wrong, one line; empty when it passed.
    std::string message;
    // More about a failure: the generated and the anticipated output.
    std::string details;
    // The run's standard output, for a case that stands for a whole run.
    std::string output;
    double seconds = 0;
};

// The cases of one library.
struct TestSuite {
    std::string name;
    double seconds = 0;
    std::vector<TestCase> cases;
    // What the library's process wrote to its standard error.
    std::string errorOutput;
};

// The cases of a library's run: one per result block when the output
// consists of them (lines ended by `lineEnd`), and one for the run itself
// when there are none, or when the run did not pass and no failed block
// shows that.
TestSuite suiteOf(const LibraryOutcome& outcome, std::string_view lineEnd);

struct Summary {
    std::size_t passed = 0;
    std::size_t failed = 0;
};

Summary summarize(const std::vector<TestSuite>& suites);

// "N passed, N failed".
std::string summaryLine(const Summary& summary);

}  // namespace host
