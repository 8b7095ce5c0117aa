#pragma once

#include <string>

namespace testsupport {

struct ProcessResult {
    int exitCode = -1;
    std::string out;
    std::string err;
};

// Runs `commandLine` through the system's shell, with standard output and
// standard error captured byte for byte.
ProcessResult runProcess(const std::string& commandLine);

// What a program that writes `text` to a text-mode standard output leaves
// in the captured output: on Windows the C runtime writes each "\n" as
// "\r\n", elsewhere the bytes pass unchanged.
std::string textModeOutput(const std::string& text);

// `text` quoted as one argument for the system's shell.
std::string shellQuote(const std::string& text);

}  // namespace testsupport
