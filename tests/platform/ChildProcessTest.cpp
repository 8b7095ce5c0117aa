// The POSIX child process: the table of the children's process groups that
// the stop signals' handler ends, the file actions that give a child its
// standard streams, and what is passed on of a child's output.

#include "platform/ChildProcess_posix.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstddef>
#include <fstream>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/ChildProcess.h"
#include "tests/support/TempDir.h"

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

// Whether process `pid` has ended and waits for its parent to reap it.
bool waitsToBeReaped(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    std::getline(stat, line);
    const std::size_t nameEnd = line.rfind(')');
    return nameEnd != std::string::npos && line.size() > nameEnd + 2 && line[nameEnd + 2] == 'Z';
}

TEST(RunChildProcessTest, WhatTheChildWroteJustBeforeItEndedIsPassedOn) {
    const testsupport::TempDir dir;
    const std::string go = (dir.path() / "go").string();
    // The child prints its id, waits for the go file, prints its last line and ends.
    const std::string script = "echo $$; until [ -e '" + go + "' ]; do sleep 0.01; done; echo last";
    std::string output;
    bool childEnded = false;
    // The reader is slowed at the first piece until the child has ended, so
    // that the child's last line is still in the pipe when its end is seen.
    const platform::OutputSink slowReader = [&](const char* data, std::size_t size) {
        const bool first = output.empty();
        output.append(data, size);
        if (!first)
            return;
        const pid_t child = static_cast<pid_t>(std::stol(output));
        const std::ofstream goFile(go);
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!(childEnded = waitsToBeReaped(child)) && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    };
    const platform::ChildExit exit = platform::runChildProcess("/bin/sh", {"-c", script}, std::nullopt,
                                                               {slowReader, [](const char*, std::size_t) {}});
    ASSERT_TRUE(childEnded) << "the child did not end: " << output;
    EXPECT_EQ(exit.kind, platform::ChildExit::Kind::Exited);
    EXPECT_EQ(exit.exitCode, 0);
    const std::size_t idEnd = output.find('\n') + 1;
    EXPECT_EQ(output.substr(idEnd), "last\n");
}

}  // namespace
