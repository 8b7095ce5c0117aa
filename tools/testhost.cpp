// testhost: runs test plug-ins, each in a child process of its own, and
// reports their results: as they print them, as a closing summary line, in
// the exit status and, when asked, as a JUnit XML file.

#include <CLI/CLI.hpp>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <iostream>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "platform/ChildProcess.h"
#include "platform/FileError.h"
#include "platform/StandardOutput.h"
#include "tools/CommandLine.h"
#include "tools/DashOptions.h"
#include "tools/host/ChildCodec.h"
#include "tools/host/ChildRun.h"
#include "tools/host/ExitStatus.h"
#include "tools/host/JunitReport.h"
#include "tools/host/ParallelRuns.h"
#include "tools/host/TestReport.h"

namespace {

using host::exitstatus::kAllPassed;
using host::exitstatus::kCannotRun;
using host::exitstatus::kSomeFailed;

const commandline::HelpPage kHelp = {
    {"[--factory NAME] [--repeat N] [--workdir DIR] [--timeout SECONDS] [-j N] [--junit FILE] LIBRARY..."},
    "Runs the test of each test plug-in LIBRARY in a child process of its own: loads the library, creates its test "
    "with the static factory ITest::NAME (by default create, then createTest), calls run() N times (default 1) and "
    "deletes the test. What the test prints is passed on as it comes, standard output and standard error alike. A "
    "library whose process crashes, throws, exits before the test is deleted or runs past the timeout counts as "
    "failed, and the next library still runs; what its process started is ended with it. The last line says \"N "
    "passed, N failed\": the cases of the result blocks a library prints, or whole runs when a library prints "
    "anything else.\n"
    "\n"
    "A library passes when every run() returned true, its process finished and none of its result blocks failed.",
    "Exit status: 0 when everything passed, 1 when anything failed, crashed or timed out, 2 when a library or its "
    "factory cannot be loaded, a library's process cannot be started, the JUnit file or standard output cannot be "
    "written or the arguments are wrong."};

// The longest time a library may be given: far beyond any run, and well
// within what the clocks count.
constexpr double kMostSeconds = 1e9;
constexpr long kMostJobs = 256;

struct Options {
    host::RunRequest request;
    std::vector<std::string> libraries;
    std::optional<double> timeoutSeconds;
    long jobs = 1;
    std::optional<std::string> junitFile;
};

// The parsed command line, or the exit status when there is nothing to run.
std::optional<int> parseOptions(int argc, char** argv, Options& options) {
    CLI::App app("", "testhost");
    takeDashOptionsOnly(app);
    commandline::InfoRequest info;
    std::string factory;
    std::string workdir;
    double timeout = 0;
    std::string junit;
    CLI::Option* factoryOption =
        app.add_option("--factory", factory, "use only the factory ITest::NAME")->type_name("NAME");
    app.add_option("--repeat", options.request.repeat,
                   "call run() N times on the same test object; the library fails when any run fails")
        ->check(commandline::numberFrom(1, true, std::numeric_limits<double>::max(), "a whole number of at least 1"))
        ->type_name("N");
    CLI::Option* workdirOption =
        app.add_option("--workdir", workdir,
                       "run in DIR; the tokenizer plug-in reads ..\\TestInputs.txt relative to the working directory")
            ->type_name("DIR");
    CLI::Option* timeoutOption =
        app.add_option("--timeout", timeout,
                       "end a library's process after SECONDS (above 0, at most 1000000000) and report it as timed "
                       "out (default: no limit)")
            ->check(
                commandline::numberFrom(0, false, kMostSeconds, "a number of seconds above 0 and at most 1000000000"))
            ->type_name("SECONDS");
    app.add_option("-j,--jobs", options.jobs,
                   "run up to N libraries at once (1 to 256, default 1); each library's output still comes whole and "
                   "in the order given")
        ->check(commandline::numberFrom(1, true, kMostJobs, "a whole number from 1 to " + std::to_string(kMostJobs)))
        ->type_name("N");
    CLI::Option* junitOption =
        app.add_option("--junit", junit,
                       "also write the results as JUnit XML to FILE: one <testsuite> per library; bytes that are not "
                       "valid UTF-8 or not allowed in XML become U+FFFD")
            ->type_name("FILE");
    commandline::addHelpAndVersionFlags(app, info);
    app.add_option("LIBRARY", options.libraries, "the test plug-ins to run, in the order given");
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& error) {
        std::cerr << commandline::argumentErrorLine("testhost", commandline::sentenceOf(error)) << "\n";
        return kCannotRun;
    }
    if (info.help) {
        std::cout << commandline::helpText(app, kHelp);
        return kAllPassed;
    }
    if (info.version) {
        std::cout << commandline::versionLine("testhost") << "\n";
        return kAllPassed;
    }
    if (options.libraries.empty()) {
        std::cerr << commandline::argumentErrorLine("testhost", "no LIBRARY given") << "\n";
        return kCannotRun;
    }
    if (*factoryOption)
        options.request.factory = factory;
    if (*workdirOption)
        options.request.workdir = workdir;
    if (*timeoutOption)
        options.timeoutSeconds = timeout;
    if (*junitOption)
        options.junitFile = junit;
    return std::nullopt;
}

// The child's part: one library, run here, its verdict left for the parent.
int runHere(const std::vector<std::string>& arguments) {
    const std::optional<host::ChildRequest> request = host::readChildArguments(arguments);
    if (!request) {
        std::cerr << commandline::argumentErrorLine("testhost", std::string(host::kRunHereOption) +
                                                                    " takes only what testhost gives its own child")
                  << "\n";
        return kCannotRun;
    }
    return host::runHereAndLeaveVerdict(*request);
}

// `text` with each line feed as the console writes it, for the streams
// made binary.
std::string consoleLines(const std::string& text) {
    std::string lines;
    for (const char c : text)
        lines += c == '\n' ? std::string(platform::consoleLineEnd()) : std::string(1, c);
    return lines;
}

// A run that ended in a way its own output does not show, or that could
// not be started, is named on standard error; a load failure the child has
// named already.
std::string problemLine(const host::LibraryOutcome& outcome) {
    using host::Outcome;
    if (outcome.outcome == Outcome::Passed || outcome.outcome == Outcome::Failed ||
        outcome.outcome == Outcome::CannotLoad)
        return "";
    return consoleLines("testhost: " + outcome.library + " " + outcome.message + "\n");
}

// The line for a JUnit file that cannot be written, with the system's
// reason, read from errno right after the failure.
std::string cannotWrite(const std::string& path) {
    const int error = errno;
    return "testhost: cannot write the JUnit file " + path + ": " + platform::systemErrorText(error) +
           platform::consoleLineEnd();
}

bool writeJunit(std::ofstream& out, const std::string& path, const std::vector<host::TestSuite>& suites) {
    errno = 0;
    host::writeXml(out, host::junitDocument(suites));
    out.close();
    if (!out)
        std::cerr << cannotWrite(path);
    return static_cast<bool>(out);
}

// The parent's part: every library in a child process of its own.
int runAll(const Options& options) {
    platform::useBinaryStandardStreams();
    std::ofstream junit;
    if (options.junitFile) {
        errno = 0;
        junit.open(*options.junitFile, std::ios::binary);
        if (!junit) {
            std::cerr << cannotWrite(*options.junitFile);
            return kCannotRun;
        }
    }
    std::vector<host::RunRequest> requests;
    for (const std::string& library : options.libraries) {
        requests.push_back(options.request);
        requests.back().library = library;
    }
    const std::vector<host::LibraryOutcome> outcomes = host::runLibraries(
        requests, options.timeoutSeconds, static_cast<std::size_t>(options.jobs), std::cout, std::cerr, problemLine);
    std::vector<host::TestSuite> suites;
    int status = kAllPassed;
    for (const host::LibraryOutcome& outcome : outcomes) {
        status = std::max(status, host::exitStatusOf(outcome.outcome));
        suites.push_back(host::suiteOf(outcome, platform::consoleLineEnd()));
    }
    const host::Summary summary = host::summarize(suites);
    // The summary is tried even after the libraries' output failed: its own
    // failure gives the reason, which running the libraries has overwritten.
    const bool resultsLost = !std::cout;
    std::cout.clear();
    std::cout << host::summaryLine(summary) << platform::consoleLineEnd();
    std::string outputFailure = commandline::standardOutputFailure("testhost");
    if (resultsLost && outputFailure.empty()) {
        std::cout.setstate(std::ios::badbit);
        outputFailure = commandline::standardOutputFailure("testhost");
    }
    if (options.junitFile && !writeJunit(junit, *options.junitFile, suites))
        return kCannotRun;
    if (!outputFailure.empty()) {
        std::cerr << outputFailure << platform::consoleLineEnd();
        return kCannotRun;
    }
    // A failed result block fails a run that returned true.
    return std::max(status, summary.failed > 0 ? kSomeFailed : kAllPassed);
}

// A help that did not get out is a failure.
int checkedOutput(int status) {
    const std::string failure = commandline::standardOutputFailure("testhost");
    if (failure.empty())
        return status;
    std::cerr << failure << platform::consoleLineEnd();
    return kCannotRun;
}

}  // namespace

int main(int argc, char** argv) {
    try {
        const std::vector<std::string> arguments(argv + 1, argv + argc);
        if (!arguments.empty() && arguments.front() == host::kRunHereOption)
            return runHere(arguments);
        Options options;
        if (const std::optional<int> status = parseOptions(argc, argv, options))
            return checkedOutput(*status);
        return runAll(options);
    } catch (const std::exception& error) {
        // Out of memory or a file system failure of testhost's own.
        std::cerr << "testhost: " << error.what() << "\n";
        return kCannotRun;
    }
}
