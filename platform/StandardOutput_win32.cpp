/*
 * Switches stdout to binary after flushing what was buffered in the old mode.
 */
#include "platform/StandardOutput.h"

#include <fcntl.h>
#include <io.h>

#include <cstdio>

namespace platform {

void useBinaryStandardOutput() {
    std::fflush(stdout);
    _setmode(_fileno(stdout), _O_BINARY);
}

}  // namespace platform
