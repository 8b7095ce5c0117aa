#include "tests/support/Process.h"

#include <cstdlib>

#include "tests/support/TempDir.h"

#if !defined(_WIN32)
#include <sys/wait.h>
#endif

namespace testsupport {

namespace {

int exitCodeOf(int status) {
#if defined(_WIN32)
    return status;
#else
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
#endif
}

// cmd.exe /c drops the first and the last double quote of a command line
// that begins with one, so a quoted program with quoted arguments needs one
// more pair around it all.
std::string shellCommand(const std::string& commandLine) {
#if defined(_WIN32)
    return "\"" + commandLine + "\"";
#else
    return commandLine;
#endif
}

// `program` and `arguments` as one command line for the shell.
std::string commandLineOf(const std::string& program, const std::vector<std::string>& arguments) {
    std::string commandLine = shellQuote(program);
    for (const std::string& argument : arguments)
        commandLine += " " + shellQuote(argument);
    return commandLine;
}

}  // namespace

std::string textModeOutput(const std::string& text) {
#if defined(_WIN32)
    std::string translated;
    for (const char c : text)
        translated += c == '\n' ? std::string("\r\n") : std::string(1, c);
    return translated;
#else
    return text;
#endif
}

std::string shellQuote(const std::string& text) {
#if defined(_WIN32)
    return "\"" + text + "\"";
#else
    std::string quoted = "'";
    for (const char c : text)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
#endif
}

ProcessResult runProcess(const std::string& commandLine) {
    const TempDir capture;
    const auto outPath = capture.path() / "stdout";
    const auto errPath = capture.path() / "stderr";
    const std::string redirected =
        commandLine + " >" + shellQuote(outPath.string()) + " 2>" + shellQuote(errPath.string());
    ProcessResult result;
    result.exitCode = exitCodeOf(std::system(shellCommand(redirected).c_str()));
    result.out = readFile(outPath);
    result.err = readFile(errPath);
    return result;
}

ProcessResult runProgram(const std::string& program, const std::vector<std::string>& arguments) {
    return runProcess(commandLineOf(program, arguments));
}

bool hasFullDevice() {
#if defined(__linux__)
    return true;
#else
    return false;
#endif
}

ProcessResult runProgramWritingToFullDevice(const std::string& program, const std::vector<std::string>& arguments) {
    // In a group of its own: the capture's redirection around it takes
    // standard error only.
    return runProcess("(" + commandLineOf(program, arguments) + " >/dev/full)");
}

std::string joined(const std::vector<std::string>& arguments) {
    std::string text;
    for (const std::string& argument : arguments)
        text += (text.empty() ? "" : " ") + argument;
    return text;
}

}  // namespace testsupport
