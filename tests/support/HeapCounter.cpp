#include "tests/support/HeapCounter.h"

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

void* allocate(std::size_t size) {
    void* block = std::malloc(size == 0 ? 1 : size);
    if (block == nullptr)
        throw std::bad_alloc();
    ++blocks;
    const std::size_t now = bytes += HEAP_BLOCK_SIZE(block);
    for (std::size_t seen = peak.load(); now > seen && !peak.compare_exchange_weak(seen, now);)
        ;
    return block;
}

void release(void* block) noexcept {
    if (block == nullptr)
        return;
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

}  // namespace testsupport::heap
