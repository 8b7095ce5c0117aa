#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <array>
#include <cstdio>

#include "platform/ChildProcess.h"

namespace platform {

namespace {

using Clock = std::chrono::steady_clock;
using Deadline = std::optional<Clock::time_point>;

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
    return deadline && Clock::now() >= *deadline;
}

DWORD millisecondsLeft(const Deadline& deadline) {
    if (!deadline)
        return INFINITE;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(*deadline - Clock::now()).count();
    return static_cast<DWORD>(std::max<long long>(0, left));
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

// The handles a child gets as its standard streams; closed with this object.
class ChildStreams {
public:
    ChildStreams() {
        SECURITY_ATTRIBUTES inheritable{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
        if (!CreatePipe(&outputRead, &outputWrite, &inheritable, 0))
            return;
        SetHandleInformation(outputRead, HANDLE_FLAG_INHERIT, 0);
        input = CreateFileA("NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &inheritable, OPEN_EXISTING, 0,
                            nullptr);
        DuplicateHandle(GetCurrentProcess(), GetStdHandle(STD_ERROR_HANDLE), GetCurrentProcess(), &error, 0, TRUE,
                        DUPLICATE_SAME_ACCESS);
    }
    ~ChildStreams() {
        for (HANDLE handle : {outputRead, outputWrite, input, error})
            close(handle);
    }
    ChildStreams(const ChildStreams&) = delete;
    ChildStreams& operator=(const ChildStreams&) = delete;

    // After the start: only the child may hold the pipe's writing end, or
    // the pipe never ends.
    void closeChildsEnds() {
        close(outputWrite);
        close(input);
        close(error);
    }

    HANDLE outputRead = nullptr;
    HANDLE outputWrite = nullptr;
    HANDLE input = INVALID_HANDLE_VALUE;
    HANDLE error = nullptr;

private:
    static void close(HANDLE& handle) {
        if (handle != nullptr && handle != INVALID_HANDLE_VALUE)
            CloseHandle(handle);
        handle = nullptr;
    }
};

// Hands everything read from `pipe` to `sink` until the end of the pipe;
// false when the deadline came first.
bool drain(HANDLE pipe, const Deadline& deadline, const OutputSink& sink) {
    std::array<char, 65536> buffer{};
    for (;;) {
        DWORD available = 0;
        if (!PeekNamedPipe(pipe, nullptr, 0, nullptr, &available, nullptr))
            return true;
        if (available == 0) {
            if (passed(deadline))
                return false;
            Sleep(5);
            continue;
        }
        DWORD count = 0;
        if (!ReadFile(pipe, buffer.data(), static_cast<DWORD>(buffer.size()), &count, nullptr) || count == 0)
            return true;
        sink(buffer.data(), count);
    }
}

LONG WINAPI endWithTheExceptionCode(EXCEPTION_POINTERS* exception) {
    TerminateProcess(GetCurrentProcess(), exception->ExceptionRecord->ExceptionCode);
    return EXCEPTION_EXECUTE_HANDLER;
}

}  // namespace

ChildExit runChildProcess(const std::string& program, const std::vector<std::string>& arguments,
                          std::optional<std::chrono::milliseconds> timeout, const OutputSink& sink) {
    const Deadline deadline = timeout ? Deadline(Clock::now() + *timeout) : std::nullopt;
    ChildStreams streams;
    if (streams.outputRead == nullptr)
        return notStarted();
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = streams.input;
    startup.hStdOutput = streams.outputWrite;
    startup.hStdError = streams.error;
    PROCESS_INFORMATION process{};
    std::string line = commandLine(program, arguments);
    if (!CreateProcessA(program.c_str(), line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &process))
        return notStarted();
    CloseHandle(process.hThread);
    streams.closeChildsEnds();
    const bool drained = drain(streams.outputRead, deadline, sink);
    ChildExit result;
    if (drained && WaitForSingleObject(process.hProcess, millisecondsLeft(deadline)) == WAIT_OBJECT_0) {
        DWORD code = 0;
        GetExitCodeProcess(process.hProcess, &code);
        result = exitOf(code);
    } else {
        TerminateProcess(process.hProcess, 1);
        WaitForSingleObject(process.hProcess, INFINITE);
        result.kind = ChildExit::Kind::TimedOut;
    }
    CloseHandle(process.hProcess);
    return result;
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

void makeStandardOutputBinary() {
    std::fflush(stdout);
    _setmode(_fileno(stdout), _O_BINARY);
}

const char* consoleLineEnd() {
    return "\r\n";
}

}  // namespace platform
