#include <windows.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>

#include "platform/ChildProcess.h"

namespace platform {

namespace {

using Clock = std::chrono::steady_clock;
// The time a child may run until; the clock's end for no limit.
using Deadline = Clock::time_point;

// An exit status with both severity bits set is an NTSTATUS error: the
// exception that ended the process.
constexpr DWORD kErrorSeverity = 0xC0000000;

ChildExit notStarted() {
    ChildExit result;
    result.cause = "error " + std::to_string(GetLastError());
    return result;
}

ChildExit exitOf(DWORD code) {
    ChildExit result;
    if ((code & kErrorSeverity) == kErrorSeverity) {
        std::array<char, 32> text{};
        std::snprintf(text.data(), text.size(), "exception 0x%08lX", static_cast<unsigned long>(code));
        result.kind = ChildExit::Kind::Crashed;
        result.cause = text.data();
    } else {
        result.kind = ChildExit::Kind::Exited;
        result.exitCode = static_cast<int>(code);
    }
    return result;
}

bool passed(const Deadline& deadline) {
    return Clock::now() >= deadline;
}

// One argument as the C runtime splits a command line: quoted, with the
// backslashes before a quote (and before the closing one) doubled.
std::string quoted(const std::string& argument) {
    std::string result = "\"";
    std::size_t backslashes = 0;
    for (const char c : argument) {
        if (c == '\\') {
            ++backslashes;
            continue;
        }
        result.append(c == '"' ? 2 * backslashes + 1 : backslashes, '\\');
        backslashes = 0;
        result += c;
    }
    result.append(2 * backslashes, '\\');
    return result + "\"";
}

std::string commandLine(const std::string& program, const std::vector<std::string>& arguments) {
    std::string line = quoted(program);
    for (const std::string& argument : arguments)
        line += " " + quoted(argument);
    return line;
}

void closeHandle(HANDLE& handle) {
    if (handle != nullptr && handle != INVALID_HANDLE_VALUE)
        CloseHandle(handle);
    handle = nullptr;
}

// A pipe whose writing end the child inherits; closed with this object.
struct Pipe {
    HANDLE read = nullptr;
    HANDLE write = nullptr;

    Pipe() {
        SECURITY_ATTRIBUTES inheritable{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
        if (!CreatePipe(&read, &write, &inheritable, 0)) {
            read = nullptr;
            write = nullptr;
            return;
        }
        SetHandleInformation(read, HANDLE_FLAG_INHERIT, 0);
    }
    ~Pipe() {
        closeHandle(read);
        closeHandle(write);
    }
    Pipe(const Pipe&) = delete;
    Pipe& operator=(const Pipe&) = delete;
};

// The handles a child gets as its standard streams; closed with this object.
class ChildStreams {
public:
    ChildStreams() {
        SECURITY_ATTRIBUTES inheritable{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
        input = CreateFileA("NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &inheritable, OPEN_EXISTING, 0,
                            nullptr);
    }
    ~ChildStreams() { closeHandle(input); }
    ChildStreams(const ChildStreams&) = delete;
    ChildStreams& operator=(const ChildStreams&) = delete;

    bool isOpen() const { return output.read != nullptr && error.read != nullptr; }

    // After the start: only the child may hold the pipes' writing ends, or
    // the pipes never end.
    void closeChildsEnds() {
        closeHandle(output.write);
        closeHandle(error.write);
        closeHandle(input);
    }

    Pipe output;
    Pipe error;
    HANDLE input = INVALID_HANDLE_VALUE;
};

// A job object that ends every process in it when it is closed, also when
// this process ends without closing it.
class Job {
public:
    Job() : handle_(CreateJobObjectA(nullptr, nullptr)) {
        JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
        limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
        if (handle_ != nullptr)
            SetInformationJobObject(handle_, JobObjectExtendedLimitInformation, &limits, sizeof limits);
    }
    ~Job() { closeHandle(handle_); }
    Job(const Job&) = delete;
    Job& operator=(const Job&) = delete;

    bool take(HANDLE process) { return handle_ != nullptr && AssignProcessToJobObject(handle_, process); }
    void endAll() { TerminateJobObject(handle_, 1); }

private:
    HANDLE handle_;
};

// Hands what `pipe` holds now to `sink`; false once the pipe has ended.
// Sets `passedSome` when it passed anything.
bool passAvailable(HANDLE pipe, const OutputSink& sink, bool& passedSome) {
    std::array<char, 65536> buffer{};
    for (;;) {
        DWORD available = 0;
        if (!PeekNamedPipe(pipe, nullptr, 0, nullptr, &available, nullptr))
            return false;
        if (available == 0)
            return true;
        DWORD count = 0;
        const DWORD wanted = std::min<DWORD>(available, static_cast<DWORD>(buffer.size()));
        if (!ReadFile(pipe, buffer.data(), wanted, &count, nullptr) || count == 0)
            return false;
        sink(buffer.data(), count);
        passedSome = true;
    }
}

// A pipe being read, and where what it brings goes.
struct Stream {
    HANDLE pipe;
    const OutputSink& sink;
    bool open = true;

    bool pass() {
        bool passedSome = false;
        if (open)
            open = passAvailable(pipe, sink, passedSome);
        return passedSome;
    }
};

// Why the child's output stopped being passed on.
enum class Stop { Ended, DeadlinePassed, Asked };

// Passes the child's output on until it ends, the deadline passes or it is
// asked to end.
Stop passOutputUntilTheEnd(HANDLE process, std::array<Stream, 2>& streams, const Deadline& deadline,
                           const EndRequest& endNow) {
    for (;;) {
        if (endNow && endNow())
            return Stop::Asked;
        bool passedSome = false;
        for (Stream& stream : streams)
            passedSome = stream.pass() || passedSome;
        if (WaitForSingleObject(process, 0) == WAIT_OBJECT_0)
            return Stop::Ended;
        if (passed(deadline))
            return Stop::DeadlinePassed;
        if (!passedSome)
            Sleep(5);
    }
}

LONG WINAPI endWithTheExceptionCode(EXCEPTION_POINTERS* exception) {
    TerminateProcess(GetCurrentProcess(), exception->ExceptionRecord->ExceptionCode);
    return EXCEPTION_EXECUTE_HANDLER;
}

}  // namespace

ChildExit runChildProcess(const std::string& program, const std::vector<std::string>& arguments,
                          std::optional<std::chrono::milliseconds> timeout, const ChildOutputs& outputs,
                          const EndRequest& endNow) {
    const Deadline deadline = timeout ? Clock::now() + *timeout : Deadline::max();
    ChildStreams streams;
    if (!streams.isOpen())
        return notStarted();
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = streams.input;
    startup.hStdOutput = streams.output.write;
    startup.hStdError = streams.error.write;
    PROCESS_INFORMATION process{};
    std::string line = commandLine(program, arguments);
    // Suspended until it is in the job, so that all it starts is there too.
    if (!CreateProcessA(program.c_str(), line.data(), nullptr, nullptr, TRUE, CREATE_SUSPENDED, nullptr, nullptr,
                        &startup, &process))
        return notStarted();
    Job job;
    const bool inJob = job.take(process.hProcess);
    ResumeThread(process.hThread);
    CloseHandle(process.hThread);
    streams.closeChildsEnds();
    std::array<Stream, 2> pipes{Stream{streams.output.read, outputs.output}, Stream{streams.error.read, outputs.error}};
    const Stop stop = passOutputUntilTheEnd(process.hProcess, pipes, deadline, endNow);
    const bool ended = stop == Stop::Ended;
    // The child, when it still runs, and whatever it started.
    if (inJob)
        job.endAll();
    else if (!ended)
        TerminateProcess(process.hProcess, 1);
    WaitForSingleObject(process.hProcess, INFINITE);
    for (Stream& stream : pipes)
        stream.pass();
    ChildExit result;
    if (ended) {
        DWORD code = 0;
        GetExitCodeProcess(process.hProcess, &code);
        result = exitOf(code);
    } else {
        result.kind = stop == Stop::DeadlinePassed ? ChildExit::Kind::TimedOut : ChildExit::Kind::Ended;
    }
    CloseHandle(process.hProcess);
    return result;
}

int stopSignal() {
    return 0;
}

void endAsStopped(int signal) {
    std::fflush(stdout);
    std::_Exit(128 + signal);
}

std::string currentExecutable() {
    std::string path(MAX_PATH, '\0');
    for (;;) {
        const DWORD length = GetModuleFileNameA(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length < path.size()) {
            path.resize(length);
            return path;
        }
        path.resize(path.size() * 2);
    }
}

void reportCrashesThroughExitStatus() {
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX);
    SetUnhandledExceptionFilter(endWithTheExceptionCode);
}

void passStandardOutputOnAsItComes() {
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    std::setvbuf(stderr, nullptr, _IONBF, 0);
}

const char* consoleLineEnd() {
    return "\r\n";
}

std::filesystem::path temporaryDirectory() {
    std::error_code error;
    std::filesystem::path named = std::filesystem::temp_directory_path(error);
    if (!error)
        return named;
    std::string windows(MAX_PATH, '\0');
    windows.resize(GetWindowsDirectoryA(windows.data(), static_cast<UINT>(windows.size())));
    return std::filesystem::path(windows) / "Temp";
}

}  // namespace platform
