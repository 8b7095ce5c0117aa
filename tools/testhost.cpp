// testhost: runs test plug-ins, each in a child process of its own, and
// reports their results: as they print them, as a closing summary line, in
// the exit status and, when asked, as a JUnit XML file.

#include <CLI/CLI.hpp>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <limits>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "platform/ChildProcess.h"
#include "platform/FileError.h"
#include "platform/StandardOutput.h"
#include "platform/Terminal.h"
#include "tools/CommandLine.h"
#include "tools/DashOptions.h"
#include "tools/host/CaseSelection.h"
#include "tools/host/ChildCodec.h"
#include "tools/host/ChildRun.h"
#include "tools/host/ConsoleReport.h"
#include "tools/host/ExitStatus.h"
#include "tools/host/JunitReport.h"
#include "tools/host/ParallelRuns.h"
#include "tools/host/TestReport.h"

namespace {

using host::exitstatus::kAllPassed;
using host::exitstatus::kCannotRun;
using host::exitstatus::kSomeFailed;

const commandline::HelpPage kHelp = {
    {"[--factory NAME] [--repeat N] [--workdir DIR] [--timeout SECONDS] [-j N] [--quiet] [--fail-fast] [--color WHEN] "
     "[--filter PATTERN] [--shuffle [--seed N]] [--junit FILE] [--junit-output-limit BYTES] LIBRARY...",
     "--list [--factory NAME] [--workdir DIR] [--filter PATTERN] LIBRARY..."},
    "Runs the test of each test plug-in LIBRARY in a child process of its own: loads the library, creates its test "
    "with the static factory ITest::NAME (by default create, then createTest), calls run() N times (default 1) and "
    "deletes the test. A library made of named cases (interfaces/Cases.h) runs each case by itself instead, in a "
    "child process of its own, timed and reported as a case of its own. What the test prints is passed on as it comes, "
    "standard output and standard error alike, and "
    "a status line follows each library: its position, name, outcome and time. A library whose process crashes, "
    "throws, exits before the test is deleted or runs past the timeout counts as failed, and the next library still "
    "runs; what its process started is ended with it. After the last library come the libraries that did not pass, "
    "each with its reason and its failed cases, and last the line \"N passed, N failed\": the cases of the result "
    "blocks a library prints, wherever they stand in its output, or whole runs when a library prints none.\n"
    "\n"
    "A library passes when every run() returned true, its process finished and none of its result blocks failed. "
    "Stopped by SIGINT, SIGTERM or SIGHUP, testhost ends every library's process, reports what finished, writes the "
    "JUnit file and then ends as the signal asks.",
    "Exit status: 0 when everything passed, 1 when anything failed, crashed or timed out, 2 when a library or its "
    "factory cannot be loaded, a library's process cannot be started, the JUnit file or standard output cannot be "
    "written or the arguments are wrong."};

// The longest time a library may be given: far beyond any run, and well
// within what the clocks count.
constexpr double kMostSeconds = 1e9;
constexpr long kMostJobs = 256;
constexpr double kMostSeed = 4294967295.0;

struct Options {
    host::RunRequest request;
    std::vector<std::string> libraries;
    host::RunOptions run;
    std::optional<std::string> junitFile;
    std::size_t junitOutputLimit = host::kDefaultOutputLimit;
    bool color = false;
    host::CaseSelection selection;
};

// Whether outcomes are coloured: "always", "never", or on a terminal when
// NO_COLOR is not set (https://no-color.org).
bool colorFor(const std::string& when) {
    if (when != "auto")
        return when == "always";
    const char* const noColor = std::getenv("NO_COLOR");
    return (noColor == nullptr || *noColor == '\0') && platform::standardOutputIsTerminal();
}

// The parsed command line, or the exit status when there is nothing to run.
std::optional<int> parseOptions(int argc, char** argv, Options& options) {
    CLI::App app("", "testhost");
    takeDashOptionsOnly(app);
    commandline::InfoRequest info;
    std::string factory;
    std::string workdir;
    double timeout = 0;
    long jobs = 1;
    std::string junit;
    long long outputLimit = 0;
    std::string color = "auto";
    std::string filter;
    bool shuffle = false;
    double seed = 0;
    CLI::Option* factoryOption =
        app.add_option("--factory", factory, "use only the factory ITest::NAME")->type_name("NAME");
    app.add_option("--repeat", options.request.repeat,
                   "call run() N times on the same test object; the library fails when any run fails, and each "
                   "case is named with its run")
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
    app.add_option("-j,--jobs", jobs,
                   "run up to N libraries at once (1 to 256, default 1); each library's output still comes whole and "
                   "in the order given")
        ->check(commandline::numberFrom(1, true, kMostJobs, "a whole number from 1 to " + std::to_string(kMostJobs)))
        ->type_name("N");
    app.add_flag("-q,--quiet", options.run.quiet,
                 "leave out the output of each library that passes; a library that does not pass shows it whole");
    app.add_flag("--fail-fast", options.run.failFast,
                 "after the first library that does not pass, start no other and end those running; the JUnit file "
                 "marks them skipped");
    app.add_option("--color", color,
                   "colour the outcomes: auto (on a terminal, unless NO_COLOR is set; the default), always or never")
        ->check(commandline::oneOf({"auto", "always", "never"}))
        ->type_name("WHEN");
    CLI::Option* filterOption =
        app.add_option("--filter", filter,
                       "run only the named cases whose names match PATTERN: '*' for any text, '?' for any character, "
                       "several patterns separated by ':', after a '-' those to leave out (as --gtest_filter)")
            ->type_name("PATTERN");
    CLI::Option* shuffleOption =
        app.add_flag("--shuffle", shuffle, "run each library's named cases in a random order, and print its seed");
    CLI::Option* seedOption =
        app.add_option("--seed", seed, "shuffle in the order of the seed N (0 to 4294967295; default: a new one)")
            ->check(commandline::numberFrom(0, true, kMostSeed, "a whole number from 0 to 4294967295"))
            ->needs(shuffleOption)
            ->type_name("N");
    CLI::Option* listOption =
        app.add_flag("--list", options.request.listOnly,
                     "list each library with the factory it resolves to, or each of its named cases, or why it "
                     "cannot be loaded, and run no test");
    CLI::Option* junitOption =
        app.add_option("--junit", junit,
                       "also write the results as JUnit XML to FILE, whole or not at all: one <testsuite> per "
                       "library; bytes that are not valid UTF-8 or not allowed in XML become U+FFFD")
            ->type_name("FILE");
    CLI::Option* outputLimitOption =
        app.add_option("--junit-output-limit", outputLimit,
                       "keep at most BYTES of each output and message in the JUnit file, its head and its tail "
                       "(default 1048576, 1 MiB; 0 for no limit)")
            ->check(commandline::numberFrom(0, true, static_cast<double>(std::numeric_limits<long long>::max()),
                                            "a whole number of bytes, 0 for no limit"))
            ->type_name("BYTES");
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
    if (*listOption && *junitOption) {
        std::cerr << commandline::argumentErrorLine("testhost", "--list runs no test and writes no --junit file")
                  << "\n";
        return kCannotRun;
    }
    if (*factoryOption)
        options.request.factory = factory;
    if (*filterOption)
        options.selection.filter = filter;
    if (*shuffleOption)
        options.selection.seed = *seedOption ? static_cast<std::uint32_t>(seed) : std::random_device()();
    if (*workdirOption)
        options.request.workdir = workdir;
    if (*timeoutOption)
        options.run.timeoutSeconds = timeout;
    options.run.jobs = static_cast<std::size_t>(jobs);
    if (*junitOption)
        options.junitFile = junit;
    if (*outputLimitOption)
        options.junitOutputLimit = static_cast<std::size_t>(outputLimit);
    options.color = colorFor(color);
    return std::nullopt;
}

// `status`, unless what went to standard output did not get out: a help
// or a listing lost is a failure.
int checkedOutput(int status) {
    const std::string failure = commandline::standardOutputFailure("testhost");
    if (failure.empty())
        return status;
    std::cerr << failure << platform::consoleLineEnd();
    return kCannotRun;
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
    return host::withLineEnds(text, platform::consoleLineEnd());
}

// A run that ended in a way its own output does not show, or that could
// not be started, is named on standard error; a load failure the child has
// named already, and one ended or never started the status line names.
std::string problemLine(const host::LibraryOutcome& outcome) {
    using host::Outcome;
    switch (outcome.outcome) {
    case Outcome::Passed:
    case Outcome::Failed:
    case Outcome::CannotLoad:
    case Outcome::Cancelled:
    case Outcome::NotRun: return "";
    case Outcome::Threw:
    case Outcome::CannotStart:
    case Outcome::Crashed:
    case Outcome::TimedOut:
    case Outcome::EndedEarly:
    case Outcome::Interrupted: break;
    }
    return consoleLines("testhost: " + host::runName(outcome.library, outcome.caseName) + " " + outcome.message + "\n");
}

// The JUnit file, written whole or not at all: into a file of its own
// beside it, opened before anything runs, then renamed into place.
class JunitFile {
public:
    explicit JunitFile(std::string path) : path_(std::move(path)), partial_(partialPathOf(path_)) {}
    ~JunitFile() {
        std::error_code ignored;
        if (!renamed_)
            std::filesystem::remove(partial_, ignored);
    }
    JunitFile(const JunitFile&) = delete;
    JunitFile& operator=(const JunitFile&) = delete;

    bool open() {
        errno = 0;
        out_.open(partial_, std::ios::binary);
        return reportedIfNot(static_cast<bool>(out_), errno);
    }

    bool write(const host::XmlElement& document) {
        errno = 0;
        host::writeXml(out_, document);
        out_.close();
        if (!reportedIfNot(static_cast<bool>(out_), errno))
            return false;
        std::error_code error;
        std::filesystem::rename(partial_, path_, error);
        renamed_ = !error;
        return reportedIfNot(renamed_, error.value());
    }

private:
    static std::filesystem::path partialPathOf(const std::string& path) {
        std::random_device random;
        std::ostringstream name;
        name << std::filesystem::path(path).filename().string() << ".partial-" << std::hex << random();
        return std::filesystem::path(path).parent_path() / name.str();
    }

    // The line for a file that cannot be written, with the system's reason.
    bool reportedIfNot(bool done, int error) const {
        if (!done)
            std::cerr << "testhost: cannot write the JUnit file " << path_ << ": " << platform::systemErrorText(error)
                      << platform::consoleLineEnd();
        return done;
    }

    std::string path_;
    std::filesystem::path partial_;
    std::ofstream out_;
    bool renamed_ = false;
};

std::vector<host::RunRequest> requestsOf(const Options& options) {
    std::vector<host::RunRequest> requests;
    for (const std::string& library : options.libraries) {
        requests.push_back(options.request);
        requests.back().library = library;
    }
    return requests;
}

// Each library loaded in a child process of its own and only listed: its
// factory and its named cases, or why it cannot be loaded; the children's
// own words about it are left out.
std::vector<host::LibraryOutcome> listings(const Options& options) {
    host::RunOptions quietly = options.run;
    quietly.quiet = true;
    quietly.failFast = false;
    std::vector<host::RunRequest> requests = requestsOf(options);
    for (host::RunRequest& request : requests)
        request.listOnly = true;
    return host::runLibraries(requests, quietly, std::cout, std::cerr, [](std::size_t, const auto&) {
        host::LibraryReport report;
        report.passed = true;
        return report;
    });
}

// --list: each library with its factory, or "LIBRARY: CASE" for each of
// its named cases that the filter selects, or why it cannot be loaded.
int listAll(const Options& options) {
    platform::useBinaryStandardStreams();
    int status = kAllPassed;
    for (const host::LibraryOutcome& outcome : listings(options)) {
        const bool found = outcome.outcome == host::Outcome::Passed;
        if (found && !outcome.cases.empty()) {
            for (const std::string& name : host::selectedCases(outcome, {options.selection.filter, std::nullopt}))
                std::cout << host::runName(outcome.library, name) << platform::consoleLineEnd();
            continue;
        }
        std::cout << outcome.library << ": " << (found ? "" : "cannot be loaded: ") << consoleLines(outcome.message)
                  << platform::consoleLineEnd();
        status = std::max(status, found ? kAllPassed : kCannotRun);
    }
    return checkedOutput(status);
}

// What runs: the libraries, those of named cases case by case. A filter
// that selects no case at all is said, and fails the run.
std::vector<host::RunRequest> runsOf(const Options& options, bool& noCaseSelected) {
    const std::vector<host::RunRequest> libraries = requestsOf(options);
    const std::vector<host::LibraryOutcome> listed = listings(options);
    std::vector<host::RunRequest> runs = host::caseRequests(libraries, listed, options.selection);
    const bool anyCase = std::any_of(runs.begin(), runs.end(), [](const host::RunRequest& r) { return r.caseName; });
    noCaseSelected = options.selection.filter && !anyCase;
    if (noCaseSelected)
        std::cerr << "testhost: no case matches --filter " << *options.selection.filter << platform::consoleLineEnd();
    if (options.selection.seed)
        std::cout << "Shuffling the cases with --seed " << *options.selection.seed << platform::consoleLineEnd();
    return runs;
}

// The parent's part: every library in a child process of its own.
int runAll(const Options& options) {
    platform::useBinaryStandardStreams();
    const auto started = std::chrono::steady_clock::now();
    std::optional<JunitFile> junit;
    if (options.junitFile) {
        junit.emplace(*options.junitFile);
        if (!junit->open())
            return kCannotRun;
    }
    const std::string lineEnd = platform::consoleLineEnd();
    bool noCaseSelected = false;
    const std::vector<host::RunRequest> requests = runsOf(options, noCaseSelected);
    std::vector<host::TestSuite> suites(requests.size());
    // The status lines' dots end in one column, up to a name this long.
    constexpr std::size_t kWidestAligned = 60;
    std::size_t nameWidth = 0;
    for (const host::RunRequest& request : requests)
        nameWidth =
            std::max(nameWidth, std::min(host::runName(request.library, request.caseName).size(), kWidestAligned));
    const host::Reporter reporter = [&](std::size_t i, const host::LibraryOutcome& outcome) {
        suites[i] = host::suiteOf(outcome, lineEnd);
        host::LibraryReport report;
        report.errorLines = problemLine(outcome) + host::brokenBlockLines(suites[i], lineEnd);
        report.outputLines = host::statusLine(i + 1, requests.size(), suites[i], nameWidth, options.color) + lineEnd;
        report.passed = host::passed(suites[i]);
        return report;
    };
    const std::vector<host::LibraryOutcome> outcomes =
        host::runLibraries(requests, options.run, std::cout, std::cerr, reporter);
    const int stopSignal = platform::stopSignal();
    int status = kAllPassed;
    for (const host::LibraryOutcome& outcome : outcomes)
        status = std::max(status, host::exitStatusOf(outcome.outcome));
    // Stopped, the report holds what finished and what was running.
    if (stopSignal != 0)
        suites.erase(std::remove_if(suites.begin(), suites.end(),
                                    [](const host::TestSuite& s) { return s.outcome == host::Outcome::NotRun; }),
                     suites.end());
    suites = host::librarySuites(suites);
    if (noCaseSelected)
        status = std::max(status, kSomeFailed);
    const host::Summary summary = host::summarize(suites);
    // The summary is tried even after the libraries' output failed: its own
    // failure gives the reason, which running the libraries has overwritten.
    const bool resultsLost = !std::cout;
    std::cout.clear();
    std::cout << host::failureList(suites, lineEnd) << host::summaryLine(summary) << lineEnd;
    std::string outputFailure = commandline::standardOutputFailure("testhost");
    if (resultsLost && outputFailure.empty()) {
        std::cout.setstate(std::ios::badbit);
        outputFailure = commandline::standardOutputFailure("testhost");
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    const bool junitWritten = !junit || junit->write(host::junitDocument(suites, seconds, options.junitOutputLimit));
    if (stopSignal != 0)
        platform::endAsStopped(stopSignal);
    if (!junitWritten)
        return kCannotRun;
    if (!outputFailure.empty()) {
        std::cerr << outputFailure << lineEnd;
        return kCannotRun;
    }
    // A failed result block fails a run that returned true.
    return std::max(status, summary.failed > 0 ? kSomeFailed : kAllPassed);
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
        return options.request.listOnly ? listAll(options) : runAll(options);
    } catch (const std::exception& error) {
        // Out of memory or a file system failure of testhost's own.
        std::cerr << "testhost: " << error.what() << "\n";
        return kCannotRun;
    }
}
