#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "tools/host/TestReport.h"

// What testhost prints about the libraries on the console, besides their
// own output: a status line after each one, the list of what did not pass
// before the summary line, and the result blocks that do not parse.
namespace host {

// `text` with each line feed in it as `lineEnd`: a reason of several lines
// (an exception's message) ends its lines as the console's other lines.
std::string withLineEnds(const std::string& text, const std::string& lineEnd);

// The line after a library's own output, as ctest's:
// "2/4 build/libfailing.so ...***Failed (1 of 3 cases)       0.02 sec",
// the dots reaching as far for every name up to `nameWidth` long. With
// `color` its outcome is in colour (ANSI escapes).
std::string statusLine(std::size_t position, std::size_t count, const TestSuite& suite, std::size_t nameWidth,
                       bool color);

// Every library that did not pass, with its reason, and under it each of
// its failed cases by name; empty when all passed. Lines end with `lineEnd`.
std::string failureList(const std::vector<TestSuite>& suites, const std::string& lineEnd);

// "testhost: LIBRARY line N: a result block that does not parse: REASON",
// a line for each of the suite's broken blocks.
std::string brokenBlockLines(const TestSuite& suite, const std::string& lineEnd);

}  // namespace host
