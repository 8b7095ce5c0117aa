#include "tools/host/ChildRun.h"

#include <filesystem>
#include <random>
#include <sstream>

#include "platform/ChildProcess.h"
#include "tools/host/Verdict.h"

namespace host {

namespace {

using Kind = LibraryOutcome::Kind;

// A file name no other testhost uses at the same time.
std::filesystem::path freshVerdictPath() {
    std::random_device random;
    std::ostringstream name;
    name << "testhost-" << std::hex << random() << random() << ".verdict";
    return std::filesystem::temp_directory_path() / name.str();
}

std::string secondsText(double seconds) {
    std::ostringstream text;
    text << seconds;
    return text.str();
}

Kind kindOf(Verdict::Kind verdict) {
    switch (verdict) {
    case Verdict::Kind::Passed: return Kind::Passed;
    case Verdict::Kind::Failed: return Kind::Failed;
    case Verdict::Kind::CannotLoad: return Kind::CannotLoad;
    case Verdict::Kind::Threw: return Kind::Threw;
    }
    return Kind::Failed;
}

// A crash or a timeout says more than any verdict the child left before.
void judge(LibraryOutcome& outcome, const platform::ChildExit& exit, const std::optional<Verdict>& verdict,
           std::optional<double> timeoutSeconds) {
    using Exit = platform::ChildExit::Kind;
    if (exit.kind == Exit::NotStarted) {
        outcome.kind = Kind::CannotLoad;
        outcome.message = "cannot start " + platform::currentExecutable() + ": " + exit.cause;
    } else if (exit.kind == Exit::TimedOut) {
        outcome.kind = Kind::TimedOut;
        outcome.message = "timed out after " + secondsText(timeoutSeconds.value_or(0)) + " s";
    } else if (exit.kind == Exit::Crashed) {
        outcome.kind = Kind::Crashed;
        outcome.message = "crashed: " + exit.cause;
    } else if (!verdict) {
        outcome.kind = Kind::EndedEarly;
        outcome.message = "exited with " + std::to_string(exit.exitCode) + " before finishing";
    } else {
        outcome.kind = kindOf(verdict->kind);
        outcome.message = verdict->kind == Verdict::Kind::Threw ? "threw: " + verdict->message : verdict->message;
    }
}

std::optional<std::chrono::milliseconds> millisecondsOf(std::optional<double> seconds) {
    if (!seconds)
        return std::nullopt;
    return std::chrono::milliseconds(static_cast<long long>(*seconds * 1000));
}

}  // namespace

std::vector<std::string> childArguments(const RunRequest& request, const std::string& verdictFile) {
    std::vector<std::string> arguments{kRunHereOption, kVerdictFileOption, verdictFile, "--repeat",
                                       std::to_string(request.repeat)};
    if (request.factory)
        arguments.insert(arguments.end(), {"--factory", *request.factory});
    if (request.workdir)
        arguments.insert(arguments.end(), {"--workdir", *request.workdir});
    arguments.push_back(request.library);
    return arguments;
}

LibraryOutcome runInChildProcess(const RunRequest& request, std::optional<double> timeoutSeconds, std::ostream& echo) {
    LibraryOutcome outcome;
    outcome.library = request.library;
    const std::filesystem::path verdictFile = freshVerdictPath();
    const auto started = std::chrono::steady_clock::now();
    const platform::ChildExit exit =
        platform::runChildProcess(platform::currentExecutable(), childArguments(request, verdictFile.string()),
                                  millisecondsOf(timeoutSeconds), [&](const char* data, std::size_t size) {
                                      outcome.output.append(data, size);
                                      echo.write(data, static_cast<std::streamsize>(size));
                                      echo.flush();
                                  });
    outcome.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    judge(outcome, exit, readVerdict(verdictFile), timeoutSeconds);
    std::error_code ignored;
    std::filesystem::remove(verdictFile, ignored);
    return outcome;
}

}  // namespace host
