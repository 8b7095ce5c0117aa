#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <thread>

#include "platform/ChildProcess.h"

extern char** environ;

namespace platform {

namespace {

using Clock = std::chrono::steady_clock;
using Deadline = std::optional<Clock::time_point>;

ChildExit notStarted(int error) {
    ChildExit result;
    result.cause = std::strerror(error);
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

// Milliseconds left until `deadline` for poll(), -1 for none.
int pollTimeout(const Deadline& deadline) {
    if (!deadline)
        return -1;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(*deadline - Clock::now()).count();
    return static_cast<int>(std::max<long long>(0, left));
}

bool passed(const Deadline& deadline) {
    return deadline && Clock::now() >= *deadline;
}

// Hands everything read from `fd` to `sink` until the end of the pipe;
// false when the deadline came first.
bool drain(int fd, const Deadline& deadline, const OutputSink& sink) {
    std::array<char, 65536> buffer{};
    for (;;) {
        pollfd watched{fd, POLLIN, 0};
        const int ready = poll(&watched, 1, pollTimeout(deadline));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready == 0)
            return false;
        const ssize_t count = read(fd, buffer.data(), buffer.size());
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            return true;
        sink(buffer.data(), static_cast<std::size_t>(count));
    }
}

// Waits for the child's end; false when the deadline came first.
bool reap(pid_t pid, const Deadline& deadline, int& status) {
    for (;;) {
        const pid_t ended = waitpid(pid, &status, deadline ? WNOHANG : 0);
        if (ended == pid)
            return true;
        if (ended < 0 && errno != EINTR)
            return true;
        if (passed(deadline))
            return false;
        if (ended == 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

pid_t spawn(const std::string& program, const std::vector<std::string>& arguments, int outputFd, int& error) {
    std::vector<std::string> strings{program};
    strings.insert(strings.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    argv.reserve(strings.size() + 1);
    for (std::string& text : strings)
        argv.push_back(text.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, outputFd, STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    pid_t pid = -1;
    error = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    return error == 0 ? pid : -1;
}

}  // namespace

ChildExit runChildProcess(const std::string& program, const std::vector<std::string>& arguments,
                          std::optional<std::chrono::milliseconds> timeout, const OutputSink& sink) {
    const Deadline deadline = timeout ? Deadline(Clock::now() + *timeout) : std::nullopt;
    std::array<int, 2> pipeFds{};
    if (pipe2(pipeFds.data(), O_CLOEXEC) != 0)
        return notStarted(errno);
    int error = 0;
    const pid_t pid = spawn(program, arguments, pipeFds[1], error);
    close(pipeFds[1]);
    if (pid < 0) {
        close(pipeFds[0]);
        return notStarted(error);
    }
    const bool drained = drain(pipeFds[0], deadline, sink);
    close(pipeFds[0]);
    int status = 0;
    if (drained && reap(pid, deadline, status))
        return exitOf(status);
    kill(pid, SIGKILL);
    reap(pid, std::nullopt, status);
    ChildExit result;
    result.kind = ChildExit::Kind::TimedOut;
    return result;
}

std::string currentExecutable() {
    return std::filesystem::read_symlink("/proc/self/exe").string();
}

void reportCrashesThroughExitStatus() {
    // A POSIX process that crashes ends on the signal, which its parent sees.
}

void makeStandardOutputBinary() {
    // POSIX streams never translate line ends.
}

const char* consoleLineEnd() {
    return "\n";
}

}  // namespace platform
