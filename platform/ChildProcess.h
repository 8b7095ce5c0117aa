#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace platform {

// How a child process ended.
struct ChildExit {
    enum class Kind { Exited, Crashed, TimedOut, NotStarted };
    Kind kind = Kind::NotStarted;
    // The status it passed to exit (Exited).
    int exitCode = 0;
    // What ended it, "SIGSEGV" or "exception 0xC0000005" (Crashed), or why it
    // could not be started (NotStarted).
    std::string cause;
};

// Receives a child's standard output in pieces, as it arrives.
using OutputSink = std::function<void(const char* data, std::size_t size)>;

// Runs `program` with `arguments` and waits for it to end. Its standard output
// goes through a pipe to `sink`, its standard error is this process's, its
// standard input the null device. A child still running when `timeout` has
// passed is ended and reported as TimedOut.
ChildExit runChildProcess(const std::string& program, const std::vector<std::string>& arguments,
                          std::optional<std::chrono::milliseconds> timeout, const OutputSink& sink);

// The path of the program this process runs, to start another of it.
std::string currentExecutable();

// From now on a crash ends this process at once, with the crash as its exit
// status: no debugger and no error dialog on Windows.
void reportCrashesThroughExitStatus();

// From now on standard output passes bytes unchanged (no line-end
// translation), so a child's output can be handed on as it came.
void makeStandardOutputBinary();

// What "\n" becomes on a text-mode standard output: "\r\n" on Windows.
const char* consoleLineEnd();

}  // namespace platform
