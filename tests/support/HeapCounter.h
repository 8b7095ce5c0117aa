#pragma once

#include <cstddef>
#include <vector>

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

// One allocation or release of a block.
struct Event {
    bool allocated;
    const void* block;
};
// Records every allocation and release from now on (the first few hundred)
// until stopRecording, which gives them back in the order they happened.
void startRecording();
std::vector<Event> stopRecording();

}  // namespace testsupport::heap
