#include "tests/suite/LiveAllocations.h"

#include "tests/support/Sanitizers.h"

#if defined(HARNESS_UNDER_ASAN)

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

#include "tests/support/HeapCounter.h"

namespace {

long long liveAmount() {
    return testsupport::heap::liveBlocks();
}

}  // namespace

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
