#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "tools/host/ChildRun.h"

namespace host {

// The line, if any, that closes a library's output on standard error.
using ClosingLine = std::function<std::string(const LibraryOutcome&)>;

// Runs every request in a child process of its own, up to `jobs` at once,
// and returns their outcomes in the order of `requests`. Each library's
// output (its standard output to `out`, its standard error and then its
// closing line to `err`) is passed on whole and in that order, never mixed
// with another library's: the first library not yet done passes its output
// on as it comes, the ones after it wait for their turn.
std::vector<LibraryOutcome> runLibraries(const std::vector<RunRequest>& requests, std::optional<double> timeoutSeconds,
                                         std::size_t jobs, std::ostream& out, std::ostream& err,
                                         const ClosingLine& closingLine);

}  // namespace host
