/*
 * Diverts std::cerr into a string buffer while an object lives, and passes captured text on
 * without a given number of expected lines.
 */
#include "tools/analyze/ScannerMessages.h"

#include <iostream>

namespace analyze {

namespace {

const char* const kCannotOpenLine = "Package file could not be opened";

}  // namespace

StandardErrorCapture::StandardErrorCapture() : previous_(std::cerr.rdbuf(captured_.rdbuf())) {}

StandardErrorCapture::~StandardErrorCapture() {
    // Runs before captured_ is destroyed; otherwise std::cerr would be left writing to a dead
    // buffer.
    std::cerr.rdbuf(previous_);
}

void passOnUnexpectedMessages(const std::string& captured, std::size_t expected, std::ostream& out) {
    std::istringstream lines(captured);
    for (std::string line; std::getline(lines, line);) {
        if (expected > 0 && line == kCannotOpenLine) {
            --expected;
            continue;
        }
        out << line << '\n';
    }
    out.flush();
}

}  // namespace analyze
