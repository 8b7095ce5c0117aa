#include "fuzz/StdoutCapture.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdio>
#include <iostream>

#include "fuzz/Require.h"

namespace fuzz {

namespace {

// std::cout and stdio each buffer; both must reach the descriptor before it
// changes and before the capture is read.
void flushStdout() {
    std::cout.flush();
    std::fflush(stdout);
}

}  // namespace

// A file in memory, not on disk: the fuzzer captures every run, and a file
// system may write a file that is emptied and filled again through to the
// disk each time.
StdoutCapture::StdoutCapture() : capture_(::memfd_create("stdout", 0)), savedStdout_(-1) {
    require(capture_ >= 0, "a file in memory for standard output can be made");
    flushStdout();
    savedStdout_ = ::dup(STDOUT_FILENO);
    require(savedStdout_ >= 0 && ::dup2(capture_, STDOUT_FILENO) >= 0, "standard output can be redirected");
}

StdoutCapture::~StdoutCapture() {
    flushStdout();
    ::dup2(savedStdout_, STDOUT_FILENO);
    ::close(savedStdout_);
    ::close(capture_);
}

std::string StdoutCapture::text() const {
    flushStdout();
    std::string captured;
    char buffer[4096];
    for (off_t offset = 0;;) {
        const ssize_t count = ::pread(capture_, buffer, sizeof buffer, offset);
        require(count >= 0, "the captured standard output can be read");
        if (count == 0)
            return captured;
        captured.append(buffer, static_cast<std::size_t>(count));
        offset += count;
    }
}

}  // namespace fuzz
