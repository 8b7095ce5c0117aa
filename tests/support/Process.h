#pragma once

#include <string>
#include <vector>

namespace testsupport {

struct ProcessResult {
    int exitCode = -1;
    std::string out;
    std::string err;
};

// Runs `commandLine` through the system's shell, with standard output and
// standard error captured byte for byte.
// For what only a shell does: redirections and pipes. A program with
// arguments alone is run with runProgram.
ProcessResult runProcess(const std::string& commandLine);

// Runs `program` with `arguments`, each passed as one, as runProcess does.
ProcessResult runProgram(const std::string& program, const std::vector<std::string>& arguments = {});

// Whether the system has a device every write to fails on, /dev/full:
// Linux has, Windows has not.
bool hasFullDevice();

// Runs `program` with `arguments` as runProgram does, but with standard
// output /dev/full, where no write gets out ("No space left on device").
ProcessResult runProgramWritingToFullDevice(const std::string& program, const std::vector<std::string>& arguments);

// `arguments` separated by spaces, as a test's message shows them.
std::string joined(const std::vector<std::string>& arguments);

// What a program that writes `text` to a text-mode standard output leaves
// in the captured output: on Windows the C runtime writes each "\n" as
// "\r\n", elsewhere the bytes pass unchanged.
std::string textModeOutput(const std::string& text);

// `text` quoted as one argument for the system's shell.
std::string shellQuote(const std::string& text);

}  // namespace testsupport
