/*
 * Routes the replaced operators new and delete through `allocate` and `release`, which keep atomic
 * totals of blocks and bytes, a peak, and, while recording is on, a log of events. Sizes come from
 * the C library's own figure for a block, so a release subtracts exactly what its allocation
 * added.
 */
#include "tests/support/HeapCounter.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdlib>
#include <new>

#if defined(_WIN32)
#include <malloc.h>
#define HEAP_BLOCK_SIZE _msize
#else
#include <malloc.h>
#define HEAP_BLOCK_SIZE malloc_usable_size
#endif

namespace {

std::atomic<long long> blocks{0};
std::atomic<std::size_t> bytes{0};
std::atomic<std::size_t> peak{0};

// Kept in a fixed array: recording must not allocate.
std::array<testsupport::heap::Event, 512> events;
std::atomic<std::size_t> eventCount{0};
std::atomic<bool> recording{false};

void record(bool allocated, const void* block) {
    if (!recording)
        return;
    // The counter keeps rising once the array is full; later events are counted but not stored.
    const std::size_t index = eventCount++;
    if (index < events.size())
        events[index] = {allocated, block};
}

void* allocate(std::size_t size) {
    // malloc may return null for a size of 0, which would look like a failure here, so one byte is
    // requested instead.
    void* block = std::malloc(size == 0 ? 1 : size);
    if (block == nullptr)
        throw std::bad_alloc();
    ++blocks;
    const std::size_t now = bytes += HEAP_BLOCK_SIZE(block);
    // A failed exchange reloads `seen`, so the loop ends once this total is stored or another
    // thread has stored one at least as high.
    for (std::size_t seen = peak.load(); now > seen && !peak.compare_exchange_weak(seen, now);)
        ;
    record(true, block);
    return block;
}

void release(void* block) noexcept {
    if (block == nullptr)
        return;
    // Logged before the block is freed; afterwards another thread could get the same address and
    // log its allocation first.
    record(false, block);
    --blocks;
    bytes -= HEAP_BLOCK_SIZE(block);
    std::free(block);
}

}  // namespace

void* operator new(std::size_t size) {
    return allocate(size);
}
void* operator new[](std::size_t size) {
    return allocate(size);
}
void operator delete(void* block) noexcept {
    release(block);
}
void operator delete[](void* block) noexcept {
    release(block);
}
void operator delete(void* block, std::size_t) noexcept {
    release(block);
}
void operator delete[](void* block, std::size_t) noexcept {
    release(block);
}

namespace testsupport::heap {

long long liveBlocks() {
    return blocks.load();
}

std::size_t liveBytes() {
    return bytes.load();
}

std::size_t peakBytes() {
    return peak.load();
}

void resetPeak() {
    peak = bytes.load();
}

void startRecording() {
    eventCount = 0;
    recording = true;
}

std::vector<Event> stopRecording() {
    // Recording stops before the vector is built, since its own allocation would otherwise be
    // logged.
    recording = false;
    const std::size_t count = std::min(eventCount.load(), events.size());
    return std::vector<Event>(events.begin(), events.begin() + static_cast<std::ptrdiff_t>(count));
}

}  // namespace testsupport::heap
