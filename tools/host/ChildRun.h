#pragma once

#include <optional>
#include <string>

#include "platform/ChildProcess.h"

// The run of one library in a child process of its own: the parent starts
// testhost again with hidden options, the child loads the library and runs
// its test, leaves a verdict in a file and ends; the parent judges how the
// child ended together with that verdict.
namespace host {

// What to run of one library, as the command line asked for it.
struct RunRequest {
    // The library as the user named it, relative to where testhost started.
    std::string library;
    // The only factory to try (ITest::<factory>); by default create, then createTest.
    std::optional<std::string> factory;
    long repeat = 1;
    std::optional<std::string> workdir;
};

// How the run of one library in a child process of its own ended.
struct LibraryOutcome {
    enum class Kind { Passed, Failed, CannotLoad, Threw, Crashed, TimedOut, EndedEarly };
    std::string library;
    Kind kind = Kind::Failed;
    // What went wrong, for the user: "crashed: SIGSEGV", "exited with 3
    // before finishing", "run() returned false", ...
    std::string message;
    // Everything the child wrote to its standard output and its standard error.
    std::string output;
    std::string errorOutput;
    double seconds = 0;
};

// The hidden options with which testhost starts itself to run one library.
inline constexpr const char* kRunHereOption = "--run-here";
inline constexpr const char* kVerdictFileOption = "--verdict-file";

// The parent's side: runs `request` in a child process of this program,
// started with the hidden options and ended when `timeoutSeconds` pass. The
// child's standard output and standard error go to `echo` as they arrive and
// are kept in the outcome.
LibraryOutcome runInChildProcess(const RunRequest& request, std::optional<double> timeoutSeconds,
                                 const platform::ChildOutputs& echo);

// The child's side: loads the library, creates its test through the ITest
// factory, calls run() `repeat` times and deletes the test, all in this
// process, and leaves the verdict in `verdictFile`. A library or factory
// that cannot be loaded is also reported on standard error. Returns the
// child's exit status.
int runHereAndLeaveVerdict(const RunRequest& request, const std::string& verdictFile);

}  // namespace host
