/*
 * Runs one library in a process of its own and holds the code for both ends. On the parent's end,
 * runInChildProcess starts the current executable again with the arguments from childArguments,
 * gathers the output as it arrives, then reads the verdict file and lets judge weigh it against
 * the way the child ended. On the child's end, runHereAndLeaveVerdict loads the library, runs its
 * test or one case, or only lists it, and writes that file. The two ends also share a run mark:
 * the parent counts the marks in the output to tell in which run a crash or a timeout came.
 */
#include "tools/host/ChildRun.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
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
#include "tools/host/CaseRun.h"
#include "tools/host/RunMarks.h"
#include "tools/host/Seconds.h"

namespace host {

namespace {

// The child's side.

using Factory = ITest* (*)();

Verdict cannotLoad(const std::string& message) {
    std::cerr << "testhost: " << message << "\n";
    return {Outcome::CannotLoad, message};
}

// The order matters: findFactory and factoryName both take the first name the library has, so they
// agree only while they share this list.
std::vector<std::string> factoryNames(const RunRequest& request) {
    if (request.factory)
        return {*request.factory};
    return {"create", "createTest"};
}

Factory findFactory(platform::SharedLibrary& library, const RunRequest& request, std::string& missing) {
    const std::vector<std::string> names = factoryNames(request);
    for (const std::string& name : names) {
        // The cast is unchecked: whatever function has this symbol is later called with no
        // arguments and its result taken as an ITest*.
        if (auto function = library.function(factorySymbol("ITest", name)))
            return reinterpret_cast<Factory>(function);
    }
    missing = request.library + " has no factory";
    for (std::size_t i = 0; i < names.size(); ++i)
        missing += (i == 0 ? " ITest::" : " or ITest::") + names[i] + " (" + factorySymbol("ITest", names[i]) + ")";
    // Read after the last lookup, so that the loader's own words end the message.
    missing += ": " + library.error();
    return nullptr;
}

// " in run 2 of 3", or nothing for a library run once.
std::string inRun(long run, long repeat) {
    if (repeat == 1)
        return "";
    return " in run " + std::to_string(run) + " of " + std::to_string(repeat);
}

// " in runs 1, 3 of 3" for the runs that failed.
std::string inRuns(const std::vector<long>& runs, long repeat) {
    if (repeat == 1)
        return "";
    // A single failed run takes the singular form: run 2 of 3 gives " in run 2 of 3", not " in
    // runs 2 of 3".
    if (runs.size() == 1)
        return inRun(runs.front(), repeat);
    std::string text = " in runs ";
    for (std::size_t i = 0; i < runs.size(); ++i)
        text += (i == 0 ? "" : ", ") + std::to_string(runs[i]);
    return text + " of " + std::to_string(repeat);
}

// Everything the run wrote goes out first, then the mark.
void markTheEndOfARun(const std::string& mark) {
    if (mark.empty())
        return;
    // std::cout and the C library's stdout may each hold text of the run, so both are flushed
    // before the mark; otherwise the mark could overtake output that belongs before it.
    std::cout.flush();
    std::fflush(stdout);
    std::fputs(runMarkBytes(mark).c_str(), stdout);
    // The mark must leave at once: if a crash in the next run lost it, judge would count one run
    // too few and name the wrong one.
    std::fflush(stdout);
}

// The name of the factory that findFactory found.
std::string factoryName(platform::SharedLibrary& library, const RunRequest& request) {
    for (const std::string& name : factoryNames(request)) {
        if (library.function(factorySymbol("ITest", name)))
            return "ITest::" + name;
    }
    return "";
}

// One test object serves all the runs, so state it keeps carries over from run to run. A run that
// returns false is noted and the next one still starts, while an exception ends the loop. What the
// factory throws passes through to runInThisProcess.
Verdict runRepeatedly(Factory factory, long repeat, const std::string& mark) {
    const std::unique_ptr<ITest> test(factory());
    std::vector<long> failedRuns;
    for (long run = 1; run <= repeat; ++run) {
        try {
            if (!test->run())
                failedRuns.push_back(run);
        } catch (const std::exception& error) {
            std::cout.flush();
            // The message starts with the run, not with a word, because judge puts "threw" before
            // it: run 2 of 3 becomes "threw in run 2 of 3: " and the exception's text, a library
            // run once "threw: " and the text.
            return {Outcome::Threw, inRun(run, repeat) + ": " + error.what()};
        } catch (...) {
            std::cout.flush();
            return {Outcome::Threw, inRun(run, repeat) + ": an exception that is no std::exception"};
        }
        // Reached by runs that returned false too, but not by one that threw: a mark means that
        // run() returned.
        markTheEndOfARun(mark);
    }
    if (failedRuns.empty())
        return {Outcome::Passed, ""};
    return {Outcome::Failed, "run() returned false" + inRuns(failedRuns, repeat)};
}

Verdict runInThisProcess(const RunRequest& request, const std::string& mark) {
    // The library is named relative to where testhost was started, not to
    // the working directory the test wants.
    const std::string libraryPath = std::filesystem::absolute(request.library).string();
    // The change lasts for the rest of the process, so it must come after libraryPath is made
    // absolute and before the library's code is loaded.
    if (request.workdir) {
        std::error_code error;
        std::filesystem::current_path(*request.workdir, error);
        if (error)
            return cannotLoad("cannot change to " + *request.workdir + ": " + error.message());
    }
    platform::SharedLibrary library(libraryPath);
    if (!library.isLoaded())
        return cannotLoad("cannot load " + request.library + ": " + library.error());
    // Comes before the search for a factory, so a named case does not fail here for want of one.
    if (request.caseName)
        return runNamedCase(library, request, [&mark] { markTheEndOfARun(mark); });
    std::string missing;
    const Factory factory = findFactory(library, request, missing);
    if (factory == nullptr)
        return cannotLoad(missing);
    // Listing needs a factory as well: a library without one has already been answered with
    // cannotLoad.
    if (request.listOnly)
        return {Outcome::Passed, factoryName(library, request), caseNamesOf(library)};
    try {
        // The test is deleted before runRepeatedly returns, while the library object still lives;
        // the test's code is in that library, so this order must stay.
        Verdict verdict = runRepeatedly(factory, request.repeat, mark);
        std::cout.flush();
        return verdict;
    } catch (const std::exception& error) {
        // Thrown by the factory or the test's destructor.
        std::cout.flush();
        return {Outcome::Threw, std::string(": ") + error.what()};
    } catch (...) {
        std::cout.flush();
        return {Outcome::Threw, ": an exception that is no std::exception"};
    }
}

// The parent's side.

// A file name no other testhost uses at the same time.
std::filesystem::path freshVerdictPath() {
    // Only a name is made here; the file comes into being when the child writes its verdict.
    std::random_device random;
    std::ostringstream name;
    name << "testhost-" << std::hex << random() << random() << ".verdict";
    return platform::temporaryDirectory() / name.str();
}

// A crash or a timeout says more than any verdict the child left before;
// with --repeat it says in which run it came.
void judge(LibraryOutcome& outcome, const platform::ChildExit& exit, const std::optional<Verdict>& verdict,
           std::optional<double> timeoutSeconds) {
    using Exit = platform::ChildExit::Kind;
    // The run under way is the one after the last mark: with one mark of 3 runs it is run 2. After
    // all 3 marks the sum would be 4, so it is held to 3, as for a crash while the test is
    // deleted.
    const long run = std::min<long>(static_cast<long>(outcome.runEnds.size()) + 1, outcome.repeat);
    const std::string during = inRun(run, outcome.repeat);
    if (exit.kind == Exit::Ended) {
        const bool stopped = platform::stopSignal() != 0;
        outcome.outcome = stopped ? Outcome::Interrupted : Outcome::Cancelled;
        outcome.message = stopped ? "interrupted" : "ended: another library did not pass (--fail-fast)";
    } else if (exit.kind == Exit::NotStarted) {
        outcome.outcome = Outcome::CannotStart;
        outcome.message = "cannot start " + platform::currentExecutable() + ": " + exit.cause;
    } else if (exit.kind == Exit::TimedOut) {
        outcome.outcome = Outcome::TimedOut;
        outcome.message = "timed out after " + secondsText(timeoutSeconds.value_or(0)) + " s" + during;
    } else if (exit.kind == Exit::Crashed) {
        outcome.outcome = Outcome::Crashed;
        // A child that left a verdict was through with its runs before it crashed, so no run is
        // named then.
        outcome.message = "crashed: " + exit.cause + (verdict ? "" : during);
    } else if (!verdict) {
        outcome.outcome = Outcome::EndedEarly;
        outcome.message = "exited with " + std::to_string(exit.exitCode) + " before finishing" + during;
    } else {
        outcome.outcome = verdict->outcome;
        outcome.message = verdict->outcome == Outcome::Threw ? "threw" + verdict->message : verdict->message;
    }
}

// No timeout stays no value. The cast drops what is below a millisecond: 1.5 seconds give 1500,
// 0.0015 seconds give 1.
std::optional<std::chrono::milliseconds> millisecondsOf(std::optional<double> seconds) {
    if (!seconds)
        return std::nullopt;
    return std::chrono::milliseconds(static_cast<long long>(*seconds * 1000));
}

// The returned sink holds both arguments by reference, so the string and the echo sink must
// outlive it.
platform::OutputSink keptAndPassedOn(std::string& kept, const platform::OutputSink& echo) {
    return [&kept, &echo](const char* data, std::size_t size) {
        kept.append(data, size);
        echo(data, size);
    };
}

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

}  // namespace

// When the verdict cannot be written, the parent finds no whole one and, unless the child's end
// says more, judge reports EndedEarly with this exit status.
int runHereAndLeaveVerdict(const ChildRequest& request) {
    platform::reportCrashesThroughExitStatus();
    platform::passStandardOutputOnAsItComes();
    const Verdict verdict = runInThisProcess(request.run, request.runMark);
    // Cleared so that an error left over from the test's run is not given as the reason; it is
    // copied below before the stream output can change it.
    errno = 0;
    if (!writeVerdict(request.verdictFile, verdict)) {
        const int error = errno;
        std::cerr << "testhost: cannot write " << request.verdictFile << ": " << platform::systemErrorText(error)
                  << "\n";
        return exitstatus::kCannotRun;
    }
    return exitStatusOf(verdict.outcome);
}

// The remaining fields keep their defaults: no output, no arrivals and 0 seconds.
LibraryOutcome notRun(const RunRequest& request, const std::string& message) {
    LibraryOutcome outcome;
    outcome.library = request.library;
    outcome.repeat = request.repeat;
    outcome.caseName = request.caseName;
    outcome.outcome = Outcome::NotRun;
    outcome.message = message;
    return outcome;
}

LibraryOutcome runInChildProcess(const RunRequest& request, std::optional<double> timeoutSeconds,
                                 const platform::ChildOutputs& echo, const platform::EndRequest& endNow) {
    LibraryOutcome outcome;
    outcome.library = request.library;
    outcome.repeat = request.repeat;
    outcome.caseName = request.caseName;
    const std::filesystem::path verdictFile = freshVerdictPath();
    const std::string token = freshRunMarkToken();
    const auto started = Clock::now();
    const platform::OutputSink kept = keptAndPassedOn(outcome.output, echo.output);
    RunMarkFilter output(
        runMarkBytes(token),
        [&](const char* data, std::size_t size) {
            kept(data, size);
            // Taken after the piece is appended, so the offset lies just past it: pieces of 5 and
            // 3 bytes give 5 and 8.
            outcome.arrivals.push_back({outcome.output.size(), secondsSince(started)});
        },
        [&outcome] { outcome.runEnds.push_back(outcome.output.size()); });
    const platform::ChildExit exit =
        platform::runChildProcess(platform::currentExecutable(), childArguments({request, verdictFile.string(), token}),
                                  millisecondsOf(timeoutSeconds),
                                  {[&output](const char* data, std::size_t size) { output.take(data, size); },
                                   keptAndPassedOn(outcome.errorOutput, echo.error)},
                                  endNow);
    // Must come before judge, which counts runEnds: anything the filter still hands to its
    // callbacks has to be in the outcome by then.
    output.finish();
    outcome.seconds = secondsSince(started);
    const std::optional<Verdict> verdict = readVerdict(verdictFile);
    judge(outcome, exit, verdict, timeoutSeconds);
    // Copied whatever judge decided, so a child that crashed after leaving its verdict still shows
    // its cases and failed checks.
    if (verdict) {
        outcome.cases = verdict->cases;
        outcome.failures = verdict->failures;
    }
    std::error_code ignored;
    // The error is dropped on purpose: a child that crashed early may have left no file to remove.
    std::filesystem::remove(verdictFile, ignored);
    return outcome;
}

}  // namespace host
