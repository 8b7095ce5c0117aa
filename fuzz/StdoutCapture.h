#pragma once

#include <string>

namespace fuzz {

// While it lives, the process's standard output (file descriptor 1, so
// std::cout and stdio alike) goes to a file in memory; afterwards it goes
// where it went before. What the code under test prints can so be read back
// and checked instead of being thrown away.
class StdoutCapture {
public:
    StdoutCapture();
    ~StdoutCapture();
    StdoutCapture(const StdoutCapture&) = delete;
    StdoutCapture& operator=(const StdoutCapture&) = delete;

    // Everything written to standard output since the capture began.
    std::string text() const;

private:
    int capture_;
    int savedStdout_;
};

}  // namespace fuzz
