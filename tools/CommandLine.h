#pragma once

#include <CLI/CLI.hpp>

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// What the tools share about their command lines: argument errors as one
// sentence on one line, help text that fits a terminal, and a standard
// output that could not be written reported as the failure it is.
namespace commandline {

// CLI11's account of a bad command line as a sentence a user reads:
// "unknown argument --bogus", "--junit needs a value", "no DIRECTORY given",
// "--format takes one of text, json, dot, not 'xml'", ...
std::string sentenceOf(const CLI::ParseError& error);

// Accepts a number above `least` (or at least it, when `inclusive`) and at
// most `most`; refuses any other text as "takes WHAT, not 'TEXT'".
CLI::Validator numberFrom(double least, bool inclusive, double most, const std::string& what);

// Accepts one of `allowed`; refuses any other text as "takes one of A, B,
// not 'TEXT'". An option of it given without a value "needs one of A, B".
CLI::Validator oneOf(const std::vector<std::string>& allowed);

// The one line a tool prints for a bad command line:
// "TOOL: SENTENCE (see TOOL --help)".
std::string argumentErrorLine(std::string_view tool, std::string_view sentence);

// `text` with every line longer than `columns` broken at spaces. A broken
// line goes on under the start of its text, or, for a line of a table
// ("  --name VALUE  what it does"), under the start of its second column.
std::string wrapped(std::string_view text, std::size_t columns = 80);

// Flushes standard output. Empty when all written to it got out; otherwise
// the line that says so, without its line end: "TOOL: cannot write standard
// output: REASON", the reason as the system gives it, when it does.
std::string standardOutputFailure(std::string_view tool);

}  // namespace commandline
