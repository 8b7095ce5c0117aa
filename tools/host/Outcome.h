#pragma once

#include "tools/host/ExitStatus.h"

namespace host {

// How the run of one library ended: as the child process tells it in its
// verdict (Passed, Failed, CannotLoad, Threw) or as the parent sees the
// child end, or not even start (CannotStart, Crashed, TimedOut, EndedEarly).
enum class Outcome { Passed, Failed, CannotLoad, Threw, CannotStart, Crashed, TimedOut, EndedEarly };

inline int exitStatusOf(Outcome outcome) {
    switch (outcome) {
    case Outcome::Passed: return exitstatus::kAllPassed;
    case Outcome::CannotLoad:
    case Outcome::CannotStart: return exitstatus::kCannotRun;
    case Outcome::Failed:
    case Outcome::Threw:
    case Outcome::Crashed:
    case Outcome::TimedOut:
    case Outcome::EndedEarly: return exitstatus::kSomeFailed;
    }
    return exitstatus::kSomeFailed;
}

}  // namespace host
