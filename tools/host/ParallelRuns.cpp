/*
 * Runs the libraries on several workers while their output comes out as if they had run one after
 * another. Each worker hands its child's bytes to the shared OrderedEcho, which writes or holds
 * them under its lock, then asks the reporter for the report and closes the library with finish().
 * Every index must reach finish(), even one that was not run, or the output of those after it
 * would stay held.
 */
#include "tools/host/ParallelRuns.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <string_view>
#include <utility>

#include "common/WorkerPool.h"

namespace host {

namespace {

// The libraries' output, passed on library by library in their order.
class OrderedEcho {
public:
    OrderedEcho(std::size_t libraries, bool quiet, std::ostream& out, std::ostream& err)
        : libraries_(libraries), quiet_(quiet), out_(out), err_(err) {}

    void pass(std::size_t library, bool isError, const char* data, std::size_t size) {
        const std::lock_guard<std::mutex> lock(mutex_);
        if (library == current_ && !quiet_)
            write(isError, std::string_view(data, size));
        else
            libraries_[library].held.emplace_back(isError, std::string(data, size));
    }

    // No pass() may follow for this library. When not quiet, if library 1 ends before 0, it only
    // waits; once 0 ends, the loop writes 0's lines, then 1's output and lines, then what 2 has
    // held so far, and 2 goes on live.
    void finish(std::size_t library, LibraryReport report) {
        const std::lock_guard<std::mutex> lock(mutex_);
        libraries_[library].done = true;
        libraries_[library].report = std::move(report);
        while (current_ < libraries_.size() && libraries_[current_].done) {
            Library& done = libraries_[current_];
            // Quiet, a library's output waited until now, and goes only when it failed.
            if (!done.report.passed || !quiet_)
                passHeld(done);
            write(true, done.report.errorLines);
            write(false, done.report.outputLines);
            ++current_;
            if (current_ < libraries_.size() && !quiet_)
                passHeld(libraries_[current_]);
        }
    }

private:
    struct Library {
        // What came before it was this library's turn: standard error or not, and the bytes.
        std::vector<std::pair<bool, std::string>> held;
        bool done = false;
        LibraryReport report;
    };

    void write(bool isError, std::string_view bytes) {
        std::ostream& stream = isError ? err_ : out_;
        stream.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        stream.flush();
    }

    void passHeld(Library& library) {
        for (const auto& [isError, bytes] : library.held)
            write(isError, bytes);
        // finish() may call this twice for one library, and the second call must find nothing to
        // write.
        library.held.clear();
    }

    std::mutex mutex_;
    std::vector<Library> libraries_;
    bool quiet_;
    // The first library not yet done, or the number of libraries once all are.
    std::size_t current_ = 0;
    std::ostream& out_;
    std::ostream& err_;
};

// These follow from a stop already under way, so they do not count as the failure that sets off
// --fail-fast.
bool isEnded(Outcome outcome) {
    return outcome == Outcome::NotRun || outcome == Outcome::Cancelled || outcome == Outcome::Interrupted;
}

}  // namespace

std::vector<LibraryOutcome> runLibraries(const std::vector<RunRequest>& requests, const RunOptions& options,
                                         std::ostream& out, std::ostream& err, const Reporter& reporter) {
    // Sized up front, so that each worker writes only to its own element and the vector never
    // moves.
    std::vector<LibraryOutcome> outcomes(requests.size());
    if (requests.empty())
        return outcomes;
    OrderedEcho echo(requests.size(), options.quiet, out, err);
    std::atomic<bool> failed{false};
    const platform::EndRequest endNow = [&failed] { return failed.load(); };
    common::forEachIndexInParallel(requests.size(), std::max<std::size_t>(options.jobs, 1), [&](std::size_t i) {
        // Tested first, so that the message names the interruption when both reasons hold.
        if (platform::stopSignal() != 0) {
            outcomes[i] = notRun(requests[i], "not run: testhost was interrupted");
        } else if (failed.load()) {
            outcomes[i] = notRun(requests[i], "not run: another library did not pass (--fail-fast)");
        } else {
            const platform::ChildOutputs sinks{
                [&echo, i](const char* data, std::size_t size) { echo.pass(i, false, data, size); },
                [&echo, i](const char* data, std::size_t size) { echo.pass(i, true, data, size); }};
            outcomes[i] = runInChildProcess(requests[i], options.timeoutSeconds, sinks,
                                            options.failFast ? endNow : platform::EndRequest());
        }
        // Called outside the echo's lock, so with several jobs the reporter can run on several
        // threads at once.
        LibraryReport report = reporter(i, outcomes[i]);
        if (options.failFast && !report.passed && !isEnded(outcomes[i].outcome))
            failed = true;
        echo.finish(i, std::move(report));
    });
    return outcomes;
}

}  // namespace host
