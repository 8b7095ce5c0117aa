#pragma once

#include <CLI/CLI.hpp>

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// What the tools share about their command lines: argument errors as one
// sentence on one line, help in one layout that fits a terminal, the
// project's version, and a standard output that could not be written
// reported as the failure it is.
namespace commandline {

// What a tool's help says besides its options.
struct HelpPage {
    // Each form of the command line, after the tool's name: "[--count] FILE".
    std::vector<std::string> forms;
    // What the tool does; paragraphs separated by blank lines.
    std::string description;
    // What follows the options: the exit status, last.
    std::string closing;
};

// The help of the tool that `app` reads, in the layout all tools share,
// wrapped at 80 columns:
//
//   usage: TOOL FORM            (a line for each form)
//
//   DESCRIPTION
//
//   GROUP:                      (a table for each option group)
//     NAME VALUE    what it does
//
//   CLOSING
//
// A group's table lists its operands (FILE, PACKAGE...) first, then its
// options in the order `app` defines them; the groups come in the order of
// their first option. Options of the empty group are not shown. An option's
// value is named by its type name, which each tool sets.
std::string helpText(const CLI::App& app, const HelpPage& page);

// The line --version prints: "TOOL VERSION", the project's version.
std::string versionLine(std::string_view tool);

// What -h/--help and --version say they do, in every tool.
extern const char* const kHelpExplanation;
extern const char* const kVersionExplanation;

// Whether -h/--help or --version was given.
struct InfoRequest {
    bool help = false;
    bool version = false;
};

// Adds -h/--help and --version to `app` as plain flags, which set
// `request`: a tool that looks at them once its command line is parsed.
void addHelpAndVersionFlags(CLI::App& app, InfoRequest& request);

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
