#include "tools/host/ChildRun.h"

#include <array>
#include <cerrno>
#include <chrono>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <random>
#include <sstream>
#include <string_view>
#include <utility>
#include <vector>

#include "interfaces/FactorySymbol.h"
#include "interfaces/ITest.h"
#include "platform/ChildProcess.h"
#include "platform/FileError.h"
#include "platform/SharedLibrary.h"

namespace host {

namespace {

// What the child says about the library once the test is deleted. A child
// that ends without leaving one did not finish.
struct Verdict {
    enum class Kind { Passed, Failed, CannotLoad, Threw };
    Kind kind = Kind::Failed;
    // Why it failed, could not load or what it threw.
    std::string message;
};

const std::array<std::pair<Verdict::Kind, const char*>, 4> kVerdictWords{{{Verdict::Kind::Passed, "passed"},
                                                                          {Verdict::Kind::Failed, "failed"},
                                                                          {Verdict::Kind::CannotLoad, "cannot-load"},
                                                                          {Verdict::Kind::Threw, "threw"}}};

// Ends the file, so that a verdict cut short by a crash is not taken whole.
constexpr std::string_view kVerdictEnd = "\nend\n";

// The file: the kind's word and the message's length on a line each, then
// the message's bytes as they are (a message may hold any byte, line feeds
// too) and the end mark.
bool writeVerdict(const std::filesystem::path& path, const Verdict& verdict) {
    std::ofstream out(path, std::ios::binary);
    for (const auto& [kind, word] : kVerdictWords) {
        if (kind == verdict.kind)
            out << word << "\n" << verdict.message.size() << "\n" << verdict.message << kVerdictEnd;
    }
    out.close();
    return static_cast<bool>(out);
}

std::optional<Verdict::Kind> verdictKindOf(const std::string& word) {
    for (const auto& [kind, known] : kVerdictWords) {
        if (word == known)
            return kind;
    }
    return std::nullopt;
}

// The verdict in `path`, or nothing when there is none (or not a whole one).
std::optional<Verdict> readVerdict(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::string word;
    std::size_t length = 0;
    std::error_code unknownSize;
    if (!std::getline(in, word) || !(in >> length) || in.get() != '\n' ||
        length > std::filesystem::file_size(path, unknownSize))
        return std::nullopt;
    const std::optional<Verdict::Kind> kind = verdictKindOf(word);
    std::string rest(length + kVerdictEnd.size() + 1, '\0');
    in.read(rest.data(), static_cast<std::streamsize>(rest.size()));
    const auto read = static_cast<std::size_t>(in.gcount());
    if (!kind || read != length + kVerdictEnd.size() || rest.compare(length, kVerdictEnd.size(), kVerdictEnd) != 0)
        return std::nullopt;
    return Verdict{*kind, rest.substr(0, length)};
}

// The child's side.

using Factory = ITest* (*)();

Verdict cannotLoad(const std::string& message) {
    std::cerr << "testhost: " << message << "\n";
    return {Verdict::Kind::CannotLoad, message};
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
        return {Verdict::Kind::Passed, ""};
    if (repeat == 1)
        return {Verdict::Kind::Failed, "run() returned false"};
    return {Verdict::Kind::Failed,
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
        return {Verdict::Kind::Threw, error.what()};
    } catch (...) {
        std::cout.flush();
        return {Verdict::Kind::Threw, "an exception that is no std::exception"};
    }
}

constexpr int kChildPassed = 0;
constexpr int kChildFailed = 1;
constexpr int kChildCannotLoad = 2;

int exitStatusOf(const Verdict& verdict) {
    switch (verdict.kind) {
    case Verdict::Kind::Passed: return kChildPassed;
    case Verdict::Kind::CannotLoad: return kChildCannotLoad;
    case Verdict::Kind::Failed:
    case Verdict::Kind::Threw: return kChildFailed;
    }
    return kChildFailed;
}

// The parent's side.

using Kind = LibraryOutcome::Kind;

// A file name no other testhost uses at the same time.
std::filesystem::path freshVerdictPath() {
    std::random_device random;
    std::ostringstream name;
    name << "testhost-" << std::hex << random() << random() << ".verdict";
    return platform::temporaryDirectory() / name.str();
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

platform::OutputSink keptAndPassedOn(std::string& kept, const platform::OutputSink& echo) {
    return [&kept, &echo](const char* data, std::size_t size) {
        kept.append(data, size);
        echo(data, size);
    };
}

// The command-line arguments that make a child run `request` and leave its
// verdict in `verdictFile`.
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

}  // namespace

int runHereAndLeaveVerdict(const RunRequest& request, const std::string& verdictFile) {
    platform::reportCrashesThroughExitStatus();
    platform::passStandardOutputOnAsItComes();
    const Verdict verdict = runInThisProcess(request);
    errno = 0;
    if (!writeVerdict(verdictFile, verdict)) {
        const int error = errno;
        std::cerr << "testhost: cannot write " << verdictFile << ": " << platform::systemErrorText(error) << "\n";
        return kChildCannotLoad;
    }
    return exitStatusOf(verdict);
}

LibraryOutcome runInChildProcess(const RunRequest& request, std::optional<double> timeoutSeconds,
                                 const platform::ChildOutputs& echo) {
    LibraryOutcome outcome;
    outcome.library = request.library;
    const std::filesystem::path verdictFile = freshVerdictPath();
    const auto started = std::chrono::steady_clock::now();
    const platform::ChildExit exit = platform::runChildProcess(
        platform::currentExecutable(), childArguments(request, verdictFile.string()), millisecondsOf(timeoutSeconds),
        {keptAndPassedOn(outcome.output, echo.output), keptAndPassedOn(outcome.errorOutput, echo.error)});
    outcome.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    judge(outcome, exit, readVerdict(verdictFile), timeoutSeconds);
    std::error_code ignored;
    std::filesystem::remove(verdictFile, ignored);
    return outcome;
}

}  // namespace host
