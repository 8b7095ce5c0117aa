/*
 * Switches the C runtime's standard streams to binary mode.
 */
#include "platform/StandardOutput.h"

#include <fcntl.h>
#include <io.h>

#include <cstdio>

namespace platform {

namespace {

void useBinary(std::FILE* stream) {
    // Bytes still buffered go out first, under the mode they were printed in.
    std::fflush(stream);
    _setmode(_fileno(stream), _O_BINARY);
}

}  // namespace

void useBinaryStandardOutput() {
    useBinary(stdout);
}

void useBinaryStandardStreams() {
    useBinary(stdout);
    useBinary(stderr);
}

}  // namespace platform
