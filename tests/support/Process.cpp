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

}  // namespace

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
    result.exitCode = exitCodeOf(std::system(redirected.c_str()));
    result.out = readFile(outPath);
    result.err = readFile(errPath);
    return result;
}

}  // namespace testsupport
