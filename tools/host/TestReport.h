#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "interfaces/ResultBlock.h"
#include "tools/host/ChildRun.h"

// The cases and the summary made of a library's run.
namespace host {

// One reported case: a result block (interfaces/ResultBlock.h), a named
// case run by itself (interfaces/Cases.h), or a whole run when its output
// is anything else.
struct TestCase {
    enum class Result { Passed, Failed, Error, Skipped };
    // Never empty, and no other case of its suite has it.
    std::string name;
    Result result = Result::Passed;
    // Why it failed or what went wrong, one line; empty when it passed.
    std::string message;
    // More about a failure: the generated and the anticipated output.
    std::string details;
    // The run's standard output, for a case that stands for a whole run.
    std::string output;
    // From the end of the case before (or the start of the run) to its end.
    double seconds = 0;
    // Whether it is the case of the run itself rather than of a block.
    bool standsForTheRun = false;
    // Whether it is a named case; its failed checks, "file:line: what failed".
    bool named = false;
    std::vector<std::string> failures;
};

// The cases of one library.
struct TestSuite {
    // The library as given.
    std::string name;
    // The one named case of the library that this run ran, if it ran one.
    std::optional<std::string> caseName;
    // Its file name without folder, extension or dots: the class name a
    // CI server shows.
    std::string className;
    Outcome outcome = Outcome::Failed;
    // How the run ended, as LibraryOutcome says it.
    std::string message;
    double seconds = 0;
    std::vector<TestCase> cases;
    // The standard output's lines outside result blocks, when it had blocks
    // (without blocks the run's case holds the whole output).
    std::string otherOutput;
    // What the library's process wrote to its standard error.
    std::string errorOutput;
    // The result blocks that start but do not parse.
    std::vector<resultblock::Broken> brokenBlocks;
};

// The cases of a library's run: one per result block wherever it stands in
// the output (lines ended by `lineEnd`), and one for the run itself when
// there are none, or when the run did not pass and no failed block shows
// that. Under --repeat each block's case is named with its run. The run of
// a named case is that one case, whatever its output.
TestSuite suiteOf(const LibraryOutcome& outcome, std::string_view lineEnd);

// The suites of the runs, those of one library's named cases (which come
// one after another) made one suite of that library: the form of the
// summary, the list of what did not pass and the JUnit file.
std::vector<TestSuite> librarySuites(const std::vector<TestSuite>& runs);

// How a run is named on the console: "LIBRARY", or "LIBRARY: CASE".
std::string runName(const std::string& library, const std::optional<std::string>& caseName);

// Whether the library passed: its run did and none of its cases failed.
bool passed(const TestSuite& suite);

// `path`'s file name without folder and extension, its other dots as
// underscores: "build/libslow3.so" is "libslow3".
std::string classNameOf(const std::string& path);

struct Summary {
    std::size_t passed = 0;
    std::size_t failed = 0;
    std::size_t skipped = 0;
};

Summary summarize(const std::vector<TestSuite>& suites);

// "N passed, N failed", and ", N skipped" when any was.
std::string summaryLine(const Summary& summary);

}  // namespace host
