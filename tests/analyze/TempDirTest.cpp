// The temporary folders of these tests: the test cases of one program run
// as many processes side by side, each with folders of its own.

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/TempDir.h"

#ifdef _WIN32
#include <process.h>
#define getpid _getpid
#else
#include <unistd.h>
#endif

namespace {

// Two programs started in the same instant differ by their process id.
TEST(TempDirTest, TheNameHoldsTheProcessId) {
    const testsupport::TempDir dir;
    const std::string name = dir.path().filename().string();
    EXPECT_NE(name.find("-" + std::to_string(getpid()) + "-"), std::string::npos) << name;
}

TEST(TempDirTest, FoldersMadeAtOnceOnManyThreadsAreDistinctAndEmpty) {
    constexpr std::size_t kThreads = 8;
    constexpr std::size_t kEach = 16;
    std::vector<std::vector<std::string>> made(kThreads);
    std::vector<std::thread> threads;
    for (std::size_t t = 0; t < kThreads; ++t) {
        threads.emplace_back([&made, t] {
            for (std::size_t i = 0; i < kEach; ++i) {
                const testsupport::TempDir dir;
                if (std::filesystem::is_directory(dir.path()) && std::filesystem::is_empty(dir.path()))
                    made[t].push_back(dir.path().string());
                dir.write("mark", "");
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    std::set<std::string> distinct;
    for (const std::vector<std::string>& paths : made)
        distinct.insert(paths.begin(), paths.end());
    EXPECT_EQ(distinct.size(), kThreads * kEach);
}

}  // namespace
