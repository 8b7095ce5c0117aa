#include "tools/host/ParallelRuns.h"

#include <algorithm>
#include <mutex>
#include <string_view>
#include <utility>

#include "common/WorkerPool.h"

namespace host {

namespace {

// The libraries' output, passed on library by library in their order.
class OrderedEcho {
public:
    OrderedEcho(std::size_t libraries, std::ostream& out, std::ostream& err)
        : libraries_(libraries), out_(out), err_(err) {}

    void pass(std::size_t library, bool isError, const char* data, std::size_t size) {
        const std::lock_guard<std::mutex> lock(mutex_);
        if (library == current_)
            write(isError, std::string_view(data, size));
        else
            libraries_[library].held.emplace_back(isError, std::string(data, size));
    }

    void finish(std::size_t library, std::string closingLine) {
        const std::lock_guard<std::mutex> lock(mutex_);
        libraries_[library].done = true;
        libraries_[library].closingLine = std::move(closingLine);
        while (current_ < libraries_.size() && libraries_[current_].done) {
            write(true, libraries_[current_].closingLine);
            ++current_;
            if (current_ < libraries_.size())
                passHeld(libraries_[current_]);
        }
    }

private:
    struct Library {
        // What came before it was this library's turn: standard error or not, and the bytes.
        std::vector<std::pair<bool, std::string>> held;
        bool done = false;
        std::string closingLine;
    };

    void write(bool isError, std::string_view bytes) {
        std::ostream& stream = isError ? err_ : out_;
        stream.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        stream.flush();
    }

    void passHeld(Library& library) {
        for (const auto& [isError, bytes] : library.held)
            write(isError, bytes);
        library.held.clear();
    }

    std::mutex mutex_;
    std::vector<Library> libraries_;
    std::size_t current_ = 0;
    std::ostream& out_;
    std::ostream& err_;
};

}  // namespace

std::vector<LibraryOutcome> runLibraries(const std::vector<RunRequest>& requests, std::optional<double> timeoutSeconds,
                                         std::size_t jobs, std::ostream& out, std::ostream& err,
                                         const ClosingLine& closingLine) {
    std::vector<LibraryOutcome> outcomes(requests.size());
    if (requests.empty())
        return outcomes;
    OrderedEcho echo(requests.size(), out, err);
    common::forEachIndexInParallel(requests.size(), std::max<std::size_t>(jobs, 1), [&](std::size_t i) {
        const platform::ChildOutputs sinks{
            [&echo, i](const char* data, std::size_t size) { echo.pass(i, false, data, size); },
            [&echo, i](const char* data, std::size_t size) { echo.pass(i, true, data, size); }};
        outcomes[i] = runInChildProcess(requests[i], timeoutSeconds, sinks);
        echo.finish(i, closingLine(outcomes[i]));
    });
    return outcomes;
}

}  // namespace host
