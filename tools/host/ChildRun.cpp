#include "tools/host/ChildRun.h"

#include <cerrno>
#include <chrono>
#include <exception>
#include <filesystem>
#include <iostream>
#include <memory>
#include <random>
#include <sstream>
#include <vector>

#include "interfaces/FactorySymbol.h"
#include "interfaces/ITest.h"
#include "platform/ChildProcess.h"
#include "platform/FileError.h"
#include "platform/SharedLibrary.h"
#include "tools/host/Seconds.h"

namespace host {

namespace {

// The child's side.

using Factory = ITest* (*)();

Verdict cannotLoad(const std::string& message) {
    std::cerr << "testhost: " << message << "\n";
    return {Outcome::CannotLoad, message};
}

std::vector<std::string> factoryNames(const RunRequest& request) {
    if (request.factory)
        return {*request.factory};
    return {"create", "createTest"};
}

Factory findFactory(platform::SharedLibrary& library, const RunRequest& request, std::string& missing) {
    const std::vector<std::string> names = factoryNames(request);
    for (const std::string& name : names) {
        if (auto function = library.function(factorySymbol("ITest", name)))
            return reinterpret_cast<Factory>(function);
    }
    missing = request.library + " has no factory";
    for (std::size_t i = 0; i < names.size(); ++i)
        missing += (i == 0 ? " ITest::" : " or ITest::") + names[i] + " (" + factorySymbol("ITest", names[i]) + ")";
    missing += ": " + library.error();
    return nullptr;
}

Verdict runRepeatedly(Factory factory, long repeat) {
    const std::unique_ptr<ITest> test(factory());
    long failedRuns = 0;
    for (long i = 0; i < repeat; ++i) {
        if (!test->run())
            ++failedRuns;
    }
    if (failedRuns == 0)
        return {Outcome::Passed, ""};
    if (repeat == 1)
        return {Outcome::Failed, "run() returned false"};
    return {Outcome::Failed,
            "run() returned false in " + std::to_string(failedRuns) + " of " + std::to_string(repeat) + " runs"};
}

Verdict runInThisProcess(const RunRequest& request) {
    // The library is named relative to where testhost was started, not to
    // the working directory the test wants.
    const std::string libraryPath = std::filesystem::absolute(request.library).string();
    if (request.workdir) {
        std::error_code error;
        std::filesystem::current_path(*request.workdir, error);
        if (error)
            return cannotLoad("cannot change to " + *request.workdir + ": " + error.message());
    }
    platform::SharedLibrary library(libraryPath);
    if (!library.isLoaded())
        return cannotLoad("cannot load " + request.library + ": " + library.error());
    std::string missing;
    const Factory factory = findFactory(library, request, missing);
    if (factory == nullptr)
        return cannotLoad(missing);
    try {
        Verdict verdict = runRepeatedly(factory, request.repeat);
        std::cout.flush();
        return verdict;
    } catch (const std::exception& error) {
        std::cout.flush();
        return {Outcome::Threw, error.what()};
    } catch (...) {
        std::cout.flush();
        return {Outcome::Threw, "an exception that is no std::exception"};
    }
}

// The parent's side.

// A file name no other testhost uses at the same time.
std::filesystem::path freshVerdictPath() {
    std::random_device random;
    std::ostringstream name;
    name << "testhost-" << std::hex << random() << random() << ".verdict";
    return platform::temporaryDirectory() / name.str();
}

// A crash or a timeout says more than any verdict the child left before.
void judge(LibraryOutcome& outcome, const platform::ChildExit& exit, const std::optional<Verdict>& verdict,
           std::optional<double> timeoutSeconds) {
    using Exit = platform::ChildExit::Kind;
    if (exit.kind == Exit::NotStarted) {
        outcome.outcome = Outcome::CannotStart;
        outcome.message = "cannot start " + platform::currentExecutable() + ": " + exit.cause;
    } else if (exit.kind == Exit::TimedOut) {
        outcome.outcome = Outcome::TimedOut;
        outcome.message = "timed out after " + secondsText(timeoutSeconds.value_or(0)) + " s";
    } else if (exit.kind == Exit::Crashed) {
        outcome.outcome = Outcome::Crashed;
        outcome.message = "crashed: " + exit.cause;
    } else if (!verdict) {
        outcome.outcome = Outcome::EndedEarly;
        outcome.message = "exited with " + std::to_string(exit.exitCode) + " before finishing";
    } else {
        outcome.outcome = verdict->outcome;
        outcome.message = verdict->outcome == Outcome::Threw ? "threw: " + verdict->message : verdict->message;
    }
}

std::optional<std::chrono::milliseconds> millisecondsOf(std::optional<double> seconds) {
    if (!seconds)
        return std::nullopt;
    return std::chrono::milliseconds(static_cast<long long>(*seconds * 1000));
}

platform::OutputSink keptAndPassedOn(std::string& kept, const platform::OutputSink& echo) {
    return [&kept, &echo](const char* data, std::size_t size) {
        kept.append(data, size);
        echo(data, size);
    };
}

}  // namespace

int runHereAndLeaveVerdict(const ChildRequest& request) {
    platform::reportCrashesThroughExitStatus();
    platform::passStandardOutputOnAsItComes();
    const Verdict verdict = runInThisProcess(request.run);
    errno = 0;
    if (!writeVerdict(request.verdictFile, verdict)) {
        const int error = errno;
        std::cerr << "testhost: cannot write " << request.verdictFile << ": " << platform::systemErrorText(error)
                  << "\n";
        return exitstatus::kCannotRun;
    }
    return exitStatusOf(verdict.outcome);
}

LibraryOutcome runInChildProcess(const RunRequest& request, std::optional<double> timeoutSeconds,
                                 const platform::ChildOutputs& echo) {
    LibraryOutcome outcome;
    outcome.library = request.library;
    const std::filesystem::path verdictFile = freshVerdictPath();
    const auto started = std::chrono::steady_clock::now();
    const platform::ChildExit exit = platform::runChildProcess(
        platform::currentExecutable(), childArguments({request, verdictFile.string()}), millisecondsOf(timeoutSeconds),
        {keptAndPassedOn(outcome.output, echo.output), keptAndPassedOn(outcome.errorOutput, echo.error)});
    outcome.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    judge(outcome, exit, readVerdict(verdictFile), timeoutSeconds);
    std::error_code ignored;
    std::filesystem::remove(verdictFile, ignored);
    return outcome;
}

}  // namespace host
