#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <initializer_list>
#include <memory>
#include <mutex>

#include "platform/ChildProcess.h"
#include "platform/ChildProcess_posix.h"
#include "platform/FileError.h"

extern char** environ;

namespace platform {

namespace {

using Clock = std::chrono::steady_clock;
// The time a child may run until; the clock's end for no limit.
using Deadline = Clock::time_point;

// How often a quiet child is looked at to see whether it has ended.
constexpr int kLookAgainMilliseconds = 10;

// The signals that stop testhost, on which the children's groups are ended too.
constexpr std::array<int, 3> kStopSignals{SIGTERM, SIGHUP, SIGINT};

// Never destroyed: the handler may run until the process has ended.
posix::LiveGroups* const liveGroups = new posix::LiveGroups();

// The stop signal that came, for the caller to end by once its report is out.
std::atomic<int> caughtStopSignal{0};
static_assert(std::atomic<int>::is_always_lock_free, "a signal handler writes it");

void endLiveGroupsAndNote(int signal) {
    liveGroups->forEach([](pid_t group) { kill(-group, SIGKILL); });
    caughtStopSignal.store(signal);
    // A second stop signal stops this process as it would have at first.
    for (const int stop : kStopSignals)
        ::signal(stop, SIG_DFL);
}

void endChildrenWhenStopped() {
    static std::once_flag installed;
    std::call_once(installed, [] {
        for (const int signal : kStopSignals) {
            struct sigaction current {};
            sigaction(signal, nullptr, &current);
            // A signal ignored from the start (nohup) stays ignored.
            if (current.sa_handler == SIG_IGN)
                continue;
            struct sigaction handler {};
            handler.sa_handler = endLiveGroupsAndNote;
            sigemptyset(&handler.sa_mask);
            sigaction(signal, &handler, nullptr);
        }
    });
}

// A slot in `liveGroups`, taken before a child is started, that holds its
// group from when it has started until it is ended.
class LiveGroup {
public:
    LiveGroup() : slot_(liveGroups->take()) {}
    ~LiveGroup() { leave(); }
    LiveGroup(const LiveGroup&) = delete;
    LiveGroup& operator=(const LiveGroup&) = delete;

    void enter(pid_t group) { slot_.store(group); }
    void leave() { slot_.store(0); }

private:
    std::atomic<pid_t>& slot_;
};

// The stop signals held back while a child is started and its group
// entered in `liveGroups`, so that none comes between the two.
class StopSignalsHeld {
public:
    StopSignalsHeld() {
        sigset_t stops;
        sigemptyset(&stops);
        for (const int signal : kStopSignals)
            sigaddset(&stops, signal);
        pthread_sigmask(SIG_BLOCK, &stops, &before_);
    }
    ~StopSignalsHeld() { pthread_sigmask(SIG_SETMASK, &before_, nullptr); }
    StopSignalsHeld(const StopSignalsHeld&) = delete;
    StopSignalsHeld& operator=(const StopSignalsHeld&) = delete;

    const sigset_t& before() const { return before_; }

private:
    sigset_t before_{};
};

// Both ends of a pipe, closed with this object.
struct Pipe {
    std::array<int, 2> fds{-1, -1};

    Pipe() {
        if (pipe2(fds.data(), O_CLOEXEC) != 0)
            fds = {-1, -1};
    }
    ~Pipe() {
        closeEnd(0);
        closeEnd(1);
    }
    Pipe(const Pipe&) = delete;
    Pipe& operator=(const Pipe&) = delete;

    bool isOpen() const { return fds[0] >= 0; }
    int readEnd() const { return fds[0]; }
    int writeEnd() const { return fds[1]; }
    void closeEnd(std::size_t end) {
        if (fds[end] >= 0)
            close(fds[end]);
        fds[end] = -1;
    }
};

ChildExit notStarted(int error) {
    ChildExit result;
    result.cause = systemErrorText(error);
    return result;
}

std::string signalName(int signal) {
    static const std::array<std::pair<int, const char*>, 13> names{{{SIGSEGV, "SIGSEGV"},
                                                                    {SIGABRT, "SIGABRT"},
                                                                    {SIGBUS, "SIGBUS"},
                                                                    {SIGFPE, "SIGFPE"},
                                                                    {SIGILL, "SIGILL"},
                                                                    {SIGKILL, "SIGKILL"},
                                                                    {SIGTERM, "SIGTERM"},
                                                                    {SIGINT, "SIGINT"},
                                                                    {SIGHUP, "SIGHUP"},
                                                                    {SIGPIPE, "SIGPIPE"},
                                                                    {SIGTRAP, "SIGTRAP"},
                                                                    {SIGSYS, "SIGSYS"},
                                                                    {SIGQUIT, "SIGQUIT"}}};
    for (const auto& [number, name] : names) {
        if (number == signal)
            return name;
    }
    return "signal " + std::to_string(signal);
}

ChildExit exitOf(int status) {
    ChildExit result;
    if (WIFSIGNALED(status)) {
        result.kind = ChildExit::Kind::Crashed;
        result.cause = signalName(WTERMSIG(status));
    } else {
        result.kind = ChildExit::Kind::Exited;
        result.exitCode = WEXITSTATUS(status);
    }
    return result;
}

// Milliseconds to wait in poll(): until the deadline, at most until the
// child is looked at again.
int pollTimeout(const Deadline& deadline) {
    if (deadline == Deadline::max())
        return kLookAgainMilliseconds;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return static_cast<int>(std::clamp<long long>(left, 0, kLookAgainMilliseconds));
}

bool passed(const Deadline& deadline) {
    return Clock::now() >= deadline;
}

// A pipe being read, and where what it brings goes.
struct Stream {
    int fd;
    const OutputSink& sink;
    bool open = true;
};

// Hands what `stream` holds now to its sink: one read when `once`, else
// until nothing is left. A stream at its end is marked closed.
void pass(Stream& stream, bool once) {
    std::array<char, 65536> buffer{};
    while (stream.open) {
        const ssize_t count = read(stream.fd, buffer.data(), buffer.size());
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0) {
            stream.open = count < 0 && errno == EAGAIN;
            return;
        }
        stream.sink(buffer.data(), static_cast<std::size_t>(count));
        if (once)
            return;
    }
}

// Whether the child has ended, without reaping it: its pid, and so its
// group's id, stays taken until it is reaped.
bool hasEnded(pid_t pid) {
    siginfo_t info{};
    return waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == pid;
}

// Why the child's output stopped being passed on.
enum class Stop { Ended, DeadlinePassed, Asked };

bool askedToEnd(const EndRequest& endNow) {
    return caughtStopSignal.load() != 0 || (endNow && endNow());
}

// Passes the child's output on until it ends, the deadline passes or it is
// asked to end.
Stop passOutputUntilTheEnd(pid_t pid, std::array<Stream, 2>& streams, const Deadline& deadline,
                           const EndRequest& endNow) {
    for (;;) {
        if (askedToEnd(endNow))
            return Stop::Asked;
        std::array<pollfd, 2> watched{};
        for (std::size_t i = 0; i < streams.size(); ++i)
            watched[i] = {streams[i].open ? streams[i].fd : -1, POLLIN, 0};
        const int ready = poll(watched.data(), watched.size(), pollTimeout(deadline));
        for (std::size_t i = 0; ready > 0 && i < streams.size(); ++i) {
            if (watched[i].revents != 0)
                pass(streams[i], true);
        }
        if (hasEnded(pid))
            return Stop::Ended;
        if (passed(deadline))
            return Stop::DeadlinePassed;
    }
}

int reap(pid_t pid) {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return status;
}

// The first of the results of posix_spawn's set-up calls that is an error
// number, or 0.
int firstFailure(std::initializer_list<int> results) {
    for (const int result : results) {
        if (result != 0)
            return result;
    }
    return 0;
}

// A group of its own, which everything it starts joins; the signal mask
// this process had before the stop signals were held.
class ChildAttributes {
public:
    explicit ChildAttributes(const sigset_t& signalMask) : failure_(posix_spawnattr_init(&attributes_)) {
        initialized_ = failure_ == 0;
        if (initialized_)
            failure_ = firstFailure(
                {posix_spawnattr_setflags(&attributes_, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK),
                 posix_spawnattr_setpgroup(&attributes_, 0), posix_spawnattr_setsigmask(&attributes_, &signalMask)});
    }
    ~ChildAttributes() {
        if (initialized_)
            posix_spawnattr_destroy(&attributes_);
    }
    ChildAttributes(const ChildAttributes&) = delete;
    ChildAttributes& operator=(const ChildAttributes&) = delete;

    int failure() const { return failure_; }
    const posix_spawnattr_t* attributes() const { return &attributes_; }

private:
    posix_spawnattr_t attributes_{};
    int failure_ = 0;
    bool initialized_ = false;
};

pid_t spawn(const std::string& program, const std::vector<std::string>& arguments, const Pipe& output,
            const Pipe& error, const sigset_t& signalMask, int& failure) {
    std::vector<std::string> strings{program};
    strings.insert(strings.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    argv.reserve(strings.size() + 1);
    for (std::string& text : strings)
        argv.push_back(text.data());
    argv.push_back(nullptr);

    const posix::ChildFileActions actions(output.writeEnd(), error.writeEnd());
    const ChildAttributes attributes(signalMask);
    failure = actions.failure() != 0 ? actions.failure() : attributes.failure();
    if (failure != 0)
        return -1;
    pid_t pid = -1;
    failure = posix_spawn(&pid, program.c_str(), actions.actions(), attributes.attributes(), argv.data(), environ);
    return failure == 0 ? pid : -1;
}

}  // namespace

namespace posix {

std::atomic<pid_t>& LiveGroups::take() {
    for (Block* block = &first_;;) {
        for (std::atomic<pid_t>& slot : block->slots) {
            pid_t free = 0;
            if (slot.compare_exchange_strong(free, kStarting))
                return slot;
        }
        Block* next = block->next.load();
        if (next == nullptr) {
            auto added = std::make_unique<Block>();
            // Another thread may have added one meanwhile: then `next` is that one.
            if (block->next.compare_exchange_strong(next, added.get()))
                next = added.release();
        }
        block = next;
    }
}

LiveGroups::~LiveGroups() {
    Block* block = first_.next.load();
    while (block != nullptr) {
        Block* const next = block->next.load();
        delete block;
        block = next;
    }
}

ChildFileActions::ChildFileActions(int output, int error) : failure_(posix_spawn_file_actions_init(&actions_)) {
    initialized_ = failure_ == 0;
    if (initialized_)
        failure_ = firstFailure({posix_spawn_file_actions_adddup2(&actions_, output, STDOUT_FILENO),
                                 posix_spawn_file_actions_adddup2(&actions_, error, STDERR_FILENO),
                                 posix_spawn_file_actions_addopen(&actions_, STDIN_FILENO, "/dev/null", O_RDONLY, 0)});
}

ChildFileActions::~ChildFileActions() {
    if (initialized_)
        posix_spawn_file_actions_destroy(&actions_);
}

}  // namespace posix

ChildExit runChildProcess(const std::string& program, const std::vector<std::string>& arguments,
                          std::optional<std::chrono::milliseconds> timeout, const ChildOutputs& outputs,
                          const EndRequest& endNow) {
    endChildrenWhenStopped();
    const Deadline deadline = timeout ? Clock::now() + *timeout : Deadline::max();
    Pipe output;
    Pipe error;
    if (!output.isOpen() || !error.isOpen())
        return notStarted(errno);
    LiveGroup group;
    pid_t pid = -1;
    int failure = 0;
    {
        const StopSignalsHeld held;
        pid = spawn(program, arguments, output, error, held.before(), failure);
        if (pid > 0)
            group.enter(pid);
    }
    output.closeEnd(1);
    error.closeEnd(1);
    if (pid < 0)
        return notStarted(failure);
    std::array<Stream, 2> streams{Stream{output.readEnd(), outputs.output}, Stream{error.readEnd(), outputs.error}};
    const Stop stop = passOutputUntilTheEnd(pid, streams, deadline, endNow);
    // The child, when it still runs, and whatever it started.
    // Its group leaves the table before its id can be taken again, which
    // reaping allows.
    kill(-pid, SIGKILL);
    group.leave();
    const int status = reap(pid);
    // What is left in the pipes; a process that left the group may still
    // hold them open, so nothing more is waited for.
    for (Stream& stream : streams) {
        fcntl(stream.fd, F_SETFL, fcntl(stream.fd, F_GETFL) | O_NONBLOCK);
        pass(stream, false);
    }
    // A stop signal's handler ends the group itself, so the child may have
    // ended of it before it was seen.
    const bool endedByStop = caughtStopSignal.load() != 0 && WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
    if (stop != Stop::Ended || endedByStop) {
        ChildExit result;
        result.kind = stop == Stop::DeadlinePassed ? ChildExit::Kind::TimedOut : ChildExit::Kind::Ended;
        return result;
    }
    return exitOf(status);
}

int stopSignal() {
    return caughtStopSignal.load();
}

void endAsStopped(int signal) {
    std::fflush(stdout);
    ::signal(signal, SIG_DFL);
    raise(signal);
    _exit(128 + signal);
}

std::string currentExecutable() {
    return std::filesystem::read_symlink("/proc/self/exe").string();
}

void reportCrashesThroughExitStatus() {
    // A POSIX process that crashes ends on the signal, which its parent sees.
}

void passStandardOutputOnAsItComes() {
    std::setvbuf(stdout, nullptr, _IOLBF, BUFSIZ);
    std::setvbuf(stderr, nullptr, _IONBF, 0);
}

const char* consoleLineEnd() {
    return "\n";
}

std::filesystem::path temporaryDirectory() {
    std::error_code error;
    std::filesystem::path named = std::filesystem::temp_directory_path(error);
    return error ? std::filesystem::path("/tmp") : named;
}

}  // namespace platform
