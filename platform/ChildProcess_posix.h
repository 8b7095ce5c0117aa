#pragma once

#include <spawn.h>
#include <sys/types.h>

#include <array>
#include <atomic>
#include <cstddef>

// Two parts of the POSIX child process (ChildProcess_posix.cpp), here so
// that their tests reach them on their own.
namespace platform::posix {

// The process groups of the children running now, for the handler of the
// stop signals, which may touch only memory that needs no lock and no
// allocation: slots in blocks chained one after another. A block is added,
// outside the handler, when every slot is taken, and stays until the
// object goes, so that any number of groups is tracked at once.
class LiveGroups {
public:
    // What a slot holds while its child is being started.
    static constexpr pid_t kStarting = -1;

    LiveGroups() = default;
    ~LiveGroups();
    LiveGroups(const LiveGroups&) = delete;
    LiveGroups& operator=(const LiveGroups&) = delete;

    // A free slot, marked kStarting: taken before the child is started, so
    // that running out of memory comes before there is a child to lose.
    // Store the child's group in it once there is one, and 0 when it has
    // ended. Safe from any thread.
    std::atomic<pid_t>& take();

    // Calls `visit` with every group stored now. Safe in a signal handler,
    // and while other threads take and free slots.
    template <typename Visit>
    void forEach(const Visit& visit) const {
        for (const Block* block = &first_; block != nullptr; block = block->next.load()) {
            for (const std::atomic<pid_t>& slot : block->slots) {
                const pid_t group = slot.load();
                if (group > 0)
                    visit(group);
            }
        }
    }

private:
    struct Block {
        std::array<std::atomic<pid_t>, 256> slots{};
        std::atomic<Block*> next{nullptr};
    };
    static_assert(std::atomic<pid_t>::is_always_lock_free && std::atomic<Block*>::is_always_lock_free,
                  "a signal handler reads them");

    Block first_;
};

// The file actions that give a child its standard streams: `output` and
// `error` become its standard output and standard error, the null device
// its standard input.
class ChildFileActions {
public:
    ChildFileActions(int output, int error);
    ~ChildFileActions();
    ChildFileActions(const ChildFileActions&) = delete;
    ChildFileActions& operator=(const ChildFileActions&) = delete;

    // The system's error number for the first action that could not be
    // added, or 0 when all were.
    int failure() const { return failure_; }
    const posix_spawn_file_actions_t* actions() const { return &actions_; }

private:
    posix_spawn_file_actions_t actions_{};
    int failure_ = 0;
    bool initialized_ = false;
};

}  // namespace platform::posix
