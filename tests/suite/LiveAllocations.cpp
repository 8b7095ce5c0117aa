#include "tests/suite/LiveAllocations.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SUITE_TEST_UNDER_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define SUITE_TEST_UNDER_ASAN 1
#endif

#if defined(SUITE_TEST_UNDER_ASAN)

#include <cstddef>

// The sanitizer runtime's count of the bytes its allocator has handed out
// and not yet taken back.
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();

namespace {

long long liveAmount() {
    return static_cast<long long>(__sanitizer_get_current_allocated_bytes());
}

}  // namespace

#else

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

std::atomic<long long> liveBlocks{0};

long long liveAmount() {
    return liveBlocks.load();
}

void* allocate(std::size_t size) {
    void* block = std::malloc(size == 0 ? 1 : size);
    if (block == nullptr)
        throw std::bad_alloc();
    ++liveBlocks;
    return block;
}

void release(void* block) noexcept {
    if (block == nullptr)
        return;
    --liveBlocks;
    std::free(block);
}

}  // namespace

// The program's own operator new and delete serve the loaded plug-in too,
// which is what lets the count see the plug-in's objects.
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

#endif

namespace suitetest {

LiveAllocations::LiveAllocations() : atStart_(liveAmount()) {}

bool LiveAllocations::seesLoadedLibraries() {
#if defined(_WIN32)
    return false;
#else
    return true;
#endif
}

bool LiveAllocations::sawAllocations() const {
    return liveAmount() > atStart_;
}

bool LiveAllocations::allReleased() const {
    return liveAmount() == atStart_;
}

}  // namespace suitetest
