#include "platform/StandardOutput.h"

namespace platform {

// POSIX streams never translate line ends.
void useBinaryStandardOutput() {}

void useBinaryStandardStreams() {}

}  // namespace platform
