/*
 * Checks the worker pool with real threads, and the text and bit helpers by plain input and
 * expected result. The pool tests count in atomics that the work shares with the test, and read
 * them once forEachIndexInParallel has returned, so they rely on that call to wait for the work it
 * started. The tests share no state and can run in any order.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "common/Bits.h"
#include "common/Text.h"
#include "common/WorkerPool.h"

namespace {

TEST(WorkerPoolTest, RunsEveryIndexOnce) {
    for (const std::size_t threads : {std::size_t{1}, std::size_t{4}, std::size_t{64}}) {
        // One counter per index, so an index left out shows as 0 and one run twice as 2.
        std::vector<std::atomic<int>> runs(1000);
        common::forEachIndexInParallel(runs.size(), threads, [&](std::size_t i) { ++runs[i]; });
        for (std::size_t i = 0; i < runs.size(); ++i)
            ASSERT_EQ(runs[i].load(), 1) << "index " << i << " with " << threads << " threads";
    }
}

// Later failures are what the first one caused; the first says what went
// wrong, whatever thread finishes last. The other pieces fail well after
// the first, so that the first is the first to be caught.
TEST(WorkerPoolTest, RethrowsTheFirstExceptionAndStartsNoMoreWork) {
    std::atomic<std::size_t> started{0};
    try {
        common::forEachIndexInParallel(100000, 8, [&](std::size_t i) {
            ++started;
            if (i == 0)
                throw std::runtime_error("first");
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            throw std::runtime_error("later");
        });
        FAIL() << "no exception";
    } catch (const std::runtime_error& error) {
        EXPECT_EQ(std::string(error.what()), "first");
    }
    // Had the failure not stopped the handing out of indexes, all 100000 would have started.
    EXPECT_LT(started.load(), 100000U);
}

TEST(TextTest, StartsWithAndFolderOf) {
    EXPECT_TRUE(common::startsWith("include/x.h", "include/"));
    EXPECT_TRUE(common::startsWith("x", ""));
    EXPECT_FALSE(common::startsWith("inc", "include"));
    EXPECT_EQ(common::folderOf("a/b/c.h"), "a/b");
    EXPECT_EQ(common::folderOf("c.h"), "");
    // The only slash is the leading one, so nothing stands before it: the result is the same as
    // for a name without a folder.
    EXPECT_EQ(common::folderOf("/c.h"), "");
}

TEST(BitsTest, CountsTheSetBits) {
    EXPECT_EQ(common::bitCount(0), 0U);
    EXPECT_EQ(common::bitCount(1), 1U);
    // Bits 0 and 63, so both ends of the 64-bit value must be counted.
    EXPECT_EQ(common::bitCount(0x8000000000000001U), 2U);
    EXPECT_EQ(common::bitCount(0xffffffffU), 32U);
    EXPECT_EQ(common::bitCount(~std::uint64_t{0}), 64U);
}

}  // namespace
