#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "platform/ChildProcess.h"
#include "tools/host/ChildCodec.h"
#include "tools/host/Outcome.h"

// The run of one library in a child process of its own: the parent starts
// testhost again with the request as its arguments (ChildCodec.h), the
// child loads the library and runs its test, leaves a verdict in a file and
// ends; the parent judges how the child ended together with that verdict.
namespace host {

// When a piece of a child's standard output came: the offset in the kept
// output just after its last byte, and the seconds since the child started.
struct Arrival {
    std::size_t end = 0;
    double seconds = 0;
};

// How the run of one library in a child process of its own ended.
struct LibraryOutcome {
    std::string library;
    // The named case run by itself, or none for the library's whole test.
    std::optional<std::string> caseName;
    long repeat = 1;
    Outcome outcome = Outcome::Failed;
    // What went wrong, for the user: "crashed: SIGSEGV", "exited with 3
    // before finishing", "run() returned false", "cannot start ...", ...
    std::string message;
    // Everything the child wrote to its standard output and its standard error.
    std::string output;
    std::string errorOutput;
    double seconds = 0;
    // When the standard output's pieces came, in order.
    std::vector<Arrival> arrivals;
    // Where in the standard output each run that finished ended.
    std::vector<std::size_t> runEnds;
    // As the child's verdict tells them: the library's named cases (when
    // only listed), the named case's failed checks.
    std::vector<std::string> cases;
    std::vector<std::string> failures;
};

// The outcome of a library that was never started: --fail-fast or a stop
// signal came first.
LibraryOutcome notRun(const RunRequest& request, const std::string& message);

// The parent's side: runs `request` in a child process of this program,
// started with childArguments and ended when `timeoutSeconds` pass. The
// child's standard output and standard error go to `echo` as they arrive and
// are kept in the outcome.
// A child that `endNow` asks to end is ended, as Cancelled; one that runs
// when testhost is stopped is Interrupted.
LibraryOutcome runInChildProcess(const RunRequest& request, std::optional<double> timeoutSeconds,
                                 const platform::ChildOutputs& echo, const platform::EndRequest& endNow = {});

// The child's side: loads the library, creates its test through the ITest
// factory, calls run() `repeat` times and deletes the test, all in this
// process, and leaves the verdict in the request's verdict file. A library
// or factory that cannot be loaded is also reported on standard error.
// Returns the child's exit status.
int runHereAndLeaveVerdict(const ChildRequest& request);

}  // namespace host
