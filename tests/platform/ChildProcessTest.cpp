// Two parts of the POSIX child process: the table of the children's process
// groups that the stop signals' handler ends, and the file actions that
// give a child its standard streams.

#include "platform/ChildProcess_posix.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstddef>
#include <set>
#include <thread>
#include <vector>

namespace {

using platform::posix::ChildFileActions;
using platform::posix::LiveGroups;

std::set<pid_t> groupsIn(const LiveGroups& groups) {
    std::set<pid_t> seen;
    groups.forEach([&seen](pid_t group) { seen.insert(group); });
    return seen;
}

// Far more than -j allows at once, and than any fixed table held.
constexpr pid_t kMany = 5000;

TEST(LiveGroupsTest, TracksAnyNumberOfGroupsAndForgetsTheEndedOnes) {
    LiveGroups groups;
    std::vector<std::atomic<pid_t>*> slots;
    for (pid_t group = 1; group <= kMany; ++group) {
        slots.push_back(&groups.take());
        slots.back()->store(group);
    }
    std::set<pid_t> expected;
    for (pid_t group = 1; group <= kMany; ++group)
        expected.insert(group);
    EXPECT_EQ(groupsIn(groups), expected);
    // Every other group ends; a slot that is still starting is not one.
    for (pid_t group = 1; group <= kMany; group += 2) {
        slots[static_cast<std::size_t>(group - 1)]->store(0);
        expected.erase(group);
    }
    groups.take();
    EXPECT_EQ(groupsIn(groups), expected);
}

TEST(LiveGroupsTest, ThreadsTakeSlotsOfTheirOwn) {
    LiveGroups groups;
    constexpr pid_t kThreads = 8;
    constexpr pid_t kEach = 1000;
    std::vector<std::thread> threads;
    threads.reserve(kThreads);
    for (pid_t thread = 0; thread < kThreads; ++thread) {
        threads.emplace_back([&groups, thread] {
            for (pid_t i = 1; i <= kEach; ++i)
                groups.take().store(thread * kEach + i);
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(groupsIn(groups).size(), static_cast<std::size_t>(kThreads * kEach));
}

TEST(ChildFileActionsTest, ThoseOfOpenFilesCanBeAdded) {
    const ChildFileActions actions(STDOUT_FILENO, STDERR_FILENO);
    EXPECT_EQ(actions.failure(), 0);
}

TEST(ChildFileActionsTest, OneThatCannotBeAddedIsTheFailure) {
    EXPECT_EQ(ChildFileActions(-1, STDERR_FILENO).failure(), EBADF);
    EXPECT_EQ(ChildFileActions(STDOUT_FILENO, -1).failure(), EBADF);
}

}  // namespace
