#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "tools/host/ChildRun.h"

namespace host {

// How the libraries are run.
struct RunOptions {
    std::optional<double> timeoutSeconds;
    std::size_t jobs = 1;
    // A library's own output is held until it has ended, and shown only
    // when it did not pass (LibraryReport::showOutput).
    bool quiet = false;
    // After the first library that does not pass, none starts any more and
    // those running are ended.
    bool failFast = false;
};

// What is said about a library once it has ended.
struct LibraryReport {
    // Lines for standard error, then for standard output, after its own output.
    std::string errorLines;
    std::string outputLines;
    bool passed = true;
};

// Makes the report of the library at `index` once it has ended.
using Reporter = std::function<LibraryReport(std::size_t index, const LibraryOutcome&)>;

// Runs every request in a child process of its own, up to `jobs` at once,
// and returns their outcomes in the order of `requests`. Each library's
// output (its standard output to `out`, its standard error to `err`, then
// its report's lines) is passed on whole and in that order, never mixed
// with another library's: the first library not yet done passes its output
// on as it comes (unless quiet), the ones after it wait for their turn.
// Once testhost is stopped (platform::stopSignal), or under failFast once
// a library did not pass, the libraries not yet started are NotRun.
std::vector<LibraryOutcome> runLibraries(const std::vector<RunRequest>& requests, const RunOptions& options,
                                         std::ostream& out, std::ostream& err, const Reporter& reporter);

}  // namespace host
