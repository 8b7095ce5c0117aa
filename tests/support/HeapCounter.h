#pragma once

#include <cstddef>

// Counts the heap handed out through operator new and delete, which this
// module replaces for the whole program. A program counts by linking it in;
// on ELF systems the replacement serves a loaded plug-in too.
namespace testsupport::heap {

// Blocks allocated and not yet released.
long long liveBlocks();
// Bytes of those blocks, as the C library sized them.
std::size_t liveBytes();
// The most `liveBytes` has been since the last `resetPeak`.
std::size_t peakBytes();
void resetPeak();

}  // namespace testsupport::heap
