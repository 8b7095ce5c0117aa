#pragma once

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace platform {

// How a child process ended.
struct ChildExit {
    enum class Kind { Exited, Crashed, TimedOut, NotStarted, Ended };
    Kind kind = Kind::NotStarted;
    // Ended: ended while it ran, because the caller asked or this process
    // was stopped (stopSignal).
    // The status it passed to exit (Exited).
    int exitCode = 0;
    // What ended it, "SIGSEGV" or "exception 0xC0000005" (Crashed), or why it
    // cannot be started (NotStarted).
    std::string cause;
};

// Receives a child's output in pieces, as it arrives.
using OutputSink = std::function<void(const char* data, std::size_t size)>;

// Where a child's standard output and standard error go.
struct ChildOutputs {
    OutputSink output;
    OutputSink error;
};

// Asked every few milliseconds while a child runs: true ends it.
using EndRequest = std::function<bool()>;

// Runs `program` with `arguments` and waits for it to end. Its standard
// output and standard error go through pipes to `outputs` as they arrive,
// its standard input is the null device. The child runs in a group of its
// own (a process group on Linux, a job object on Windows): once it has
// ended, or is still running when `timeout` has passed (TimedOut), it and
// everything it started are ended, and so are they when this process is
// stopped (SIGTERM, SIGHUP or SIGINT on Linux; on Windows when this process
// ends in any way). What is waited for is the child itself, not the end of
// its pipes, which a process it started may hold. A child that `endNow`
// asks to end, or that runs when this process is stopped, is ended the
// same way (Ended).
ChildExit runChildProcess(const std::string& program, const std::vector<std::string>& arguments,
                          std::optional<std::chrono::milliseconds> timeout, const ChildOutputs& outputs,
                          const EndRequest& endNow = {});

// The stop signal (SIGTERM, SIGHUP or SIGINT) that came once a child had
// been started, or 0. This process was not stopped by it: the children's
// groups were ended, no child starts any more, and the caller finishes its
// report and then calls endAsStopped. A second stop signal ends this
// process at once. Always 0 on Windows, where the job objects end the
// children when this process ends in any way.
int stopSignal();

// Ends this process as `signal` would have ended it.
[[noreturn]] void endAsStopped(int signal);

// The path of the program this process runs, to start another of it.
std::string currentExecutable();

// From now on a crash ends this process at once, with the crash as its exit
// status: no debugger and no error dialog on Windows.
void reportCrashesThroughExitStatus();

// From now on what this process writes to standard output through the C
// runtime leaves it at the end of every line at the latest (on Windows,
// whose run time has no line buffering, at once), so that a crash loses at
// most a partial line; standard error is not buffered at all (Windows's run
// time buffers it when it is a pipe). Call before anything is written.
void passStandardOutputOnAsItComes();

// What "\n" becomes on a text-mode standard output: "\r\n" on Windows.
const char* consoleLineEnd();

// The folder for temporary files: the one the environment names (TMPDIR,
// TMP, TEMP) when it exists, otherwise the system's own.
std::filesystem::path temporaryDirectory();

}  // namespace platform
