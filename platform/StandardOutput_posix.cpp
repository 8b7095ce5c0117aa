/*
 * The variant for systems whose standard output has no text mode.
 */
#include "platform/StandardOutput.h"

namespace platform {

void useBinaryStandardOutput() {}

}  // namespace platform
