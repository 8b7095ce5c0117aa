#pragma once

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace common {

// The threads a pool starts when asked for "as many as there are cores".
inline std::size_t coreCount() {
    return std::max(1U, std::thread::hardware_concurrency());
}

// Runs work(i) for every i below `count`, on at most `threads` threads (this
// one among them), each taking the next index as it finishes one. After the
// first exception no new index is started; that exception, the first one
// thrown, is rethrown here once every thread is done. Where the system
// starts fewer threads than asked, fewer do all the work.
template <typename Work>
void forEachIndexInParallel(std::size_t count, std::size_t threads, const Work& work) {
    std::atomic<std::size_t> next{0};
    std::mutex failureMutex;
    std::exception_ptr failure;
    const auto worker = [&] {
        try {
            for (std::size_t i = next++; i < count; i = next++)
                work(i);
        } catch (...) {
            const std::lock_guard<std::mutex> lock(failureMutex);
            if (!failure)
                failure = std::current_exception();
            next = count;
        }
    };
    std::vector<std::thread> started;
    try {
        for (std::size_t i = 1; i < std::min(threads, count); ++i)
            started.emplace_back(worker);
    } catch (const std::system_error&) {
        // The threads that did start, and this one, do the rest.
    }
    worker();
    for (std::thread& thread : started)
        thread.join();
    if (failure)
        std::rethrow_exception(failure);
}

}  // namespace common
