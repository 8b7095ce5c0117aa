// testhost: runs test plug-ins, each in a child process of its own, and
// reports their results: as they print them, as a closing summary line, in
// the exit status and, when asked, as a JUnit XML file.

#include <CLI/CLI.hpp>

#include <fstream>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "platform/ChildProcess.h"
#include "tools/DashOptions.h"
#include "tools/host/ChildRun.h"
#include "tools/host/JunitReport.h"
#include "tools/host/TestReport.h"

namespace {

constexpr int kAllPassed = 0;
constexpr int kSomeFailed = 1;
constexpr int kCannotLoad = 2;

const char* const kUsage =
    "usage: testhost [--factory NAME] [--repeat N] [--workdir DIR] [--timeout SECONDS]\n"
    "                [--junit FILE] LIBRARY...\n"
    "\n"
    "Runs the test of each test plug-in LIBRARY in a child process of its own:\n"
    "loads the library, creates its test with the static factory ITest::NAME (by\n"
    "default create, then createTest), calls run() N times (default 1) and\n"
    "deletes the test. What the test prints is passed on as it comes. A library\n"
    "whose process crashes, throws, exits before the test is deleted or runs\n"
    "past the timeout counts as failed, and the next library still runs. The\n"
    "last line says \"N passed, N failed\": the cases of the result blocks the\n"
    "tokenizer test prints, or whole runs when a library prints anything else.\n"
    "\n"
    "  --factory NAME     use only the factory ITest::NAME\n"
    "  --repeat N         call run() N times on the same test object; the\n"
    "                     library fails when any run fails\n"
    "  --workdir DIR      run in DIR; the tokenizer plug-in reads\n"
    "                     ..\\TestInputs.txt relative to the working directory\n"
    "  --timeout SECONDS  end a library's process after SECONDS and report it\n"
    "                     as timed out (default: no limit)\n"
    "  --junit FILE       also write the results as JUnit XML to FILE: one\n"
    "                     <testsuite> per library; bytes that are not valid\n"
    "                     UTF-8 or not allowed in XML become U+FFFD\n"
    "\n"
    "Exit status: 0 when everything passed, 1 when anything failed, crashed or\n"
    "timed out, 2 when a library or its factory cannot be loaded, the JUnit\n"
    "file cannot be written or the arguments are wrong.\n";

struct Options {
    host::RunRequest request;
    std::vector<std::string> libraries;
    std::optional<double> timeoutSeconds;
    std::optional<std::string> junitFile;
    // Set in the child process that runs one library.
    bool runHere = false;
    std::string verdictFile;
};

// Accepts a number above `least` (or at least it, when `inclusive`).
CLI::Validator numberFrom(double least, bool inclusive, const std::string& what) {
    return CLI::Validator(
        [=](const std::string& text) -> std::string {
            try {
                std::size_t used = 0;
                const double value = std::stod(text, &used);
                if (used == text.size() && (value > least || (inclusive && value == least)))
                    return "";
            } catch (const std::exception&) {
                // Not a number: said below.
            }
            return "takes " + what + ", not '" + text + "'";
        },
        "");
}

// The parsed command line, or the exit status when there is nothing to run.
std::optional<int> parseOptions(int argc, char** argv, Options& options) {
    CLI::App app("testhost");
    takeDashOptionsOnly(app);
    app.set_help_flag();
    bool help = false;
    std::string factory;
    std::string workdir;
    double timeout = 0;
    std::string junit;
    app.add_flag("-h,--help", help);
    CLI::Option* factoryOption = app.add_option("--factory", factory);
    app.add_option("--repeat", options.request.repeat)->check(numberFrom(1, true, "a whole number of at least 1"));
    CLI::Option* workdirOption = app.add_option("--workdir", workdir);
    CLI::Option* timeoutOption =
        app.add_option("--timeout", timeout)->check(numberFrom(0, false, "a number of seconds above 0"));
    CLI::Option* junitOption = app.add_option("--junit", junit);
    app.add_flag(host::kRunHereOption, options.runHere)->group("");
    app.add_option(host::kVerdictFileOption, options.verdictFile)->group("");
    app.add_option("LIBRARY", options.libraries);
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& error) {
        std::cerr << "testhost: " << error.what() << "\n" << kUsage;
        return kCannotLoad;
    }
    if (help) {
        std::cout << kUsage;
        return kAllPassed;
    }
    if (options.libraries.empty()) {
        std::cerr << "testhost: no LIBRARY given\n" << kUsage;
        return kCannotLoad;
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
int runHere(Options options) {
    options.request.library = options.libraries.front();
    return host::runHereAndLeaveVerdict(options.request, options.verdictFile);
}

// A run that ended in a way its own output does not show is named on
// standard error; a load failure the child has named already.
void reportProblem(const host::LibraryOutcome& outcome) {
    using Kind = host::LibraryOutcome::Kind;
    if (outcome.kind != Kind::Passed && outcome.kind != Kind::Failed && outcome.kind != Kind::CannotLoad)
        std::cerr << "testhost: " << outcome.library << " " << outcome.message << "\n";
}

bool writeJunit(std::ofstream& out, const std::string& path, const std::vector<host::TestSuite>& suites) {
    host::writeXml(out, host::junitDocument(suites));
    out.close();
    if (!out)
        std::cerr << "testhost: cannot write the JUnit file " << path << "\n";
    return static_cast<bool>(out);
}

// The parent's part: every library in a child process of its own.
int runAll(const Options& options) {
    std::ofstream junit;
    if (options.junitFile) {
        junit.open(*options.junitFile, std::ios::binary);
        if (!junit) {
            std::cerr << "testhost: cannot write the JUnit file " << *options.junitFile << "\n";
            return kCannotLoad;
        }
    }
    platform::makeStandardOutputBinary();
    std::vector<host::TestSuite> suites;
    bool anyCannotLoad = false;
    for (const std::string& library : options.libraries) {
        host::RunRequest request = options.request;
        request.library = library;
        const host::LibraryOutcome outcome = host::runInChildProcess(request, options.timeoutSeconds, std::cout);
        reportProblem(outcome);
        anyCannotLoad = anyCannotLoad || outcome.kind == host::LibraryOutcome::Kind::CannotLoad;
        suites.push_back(host::suiteOf(outcome, platform::consoleLineEnd()));
    }
    const host::Summary summary = host::summarize(suites);
    std::cout << host::summaryLine(summary) << platform::consoleLineEnd() << std::flush;
    if (options.junitFile && !writeJunit(junit, *options.junitFile, suites))
        return kCannotLoad;
    if (anyCannotLoad)
        return kCannotLoad;
    return summary.failed > 0 ? kSomeFailed : kAllPassed;
}

}  // namespace

int main(int argc, char** argv) {
    try {
        Options options;
        if (const std::optional<int> status = parseOptions(argc, argv, options))
            return *status;
        return options.runHere ? runHere(options) : runAll(options);
    } catch (const std::exception& error) {
        // Out of memory or a file system failure of testhost's own.
        std::cerr << "testhost: " << error.what() << "\n";
        return kCannotLoad;
    }
}
