#pragma once

#include "tools/host/ExitStatus.h"

namespace host {

// How the run of one library ended: as the child process tells it in its
// verdict (Passed, Failed, CannotLoad, Threw) or as the parent sees the
// child end, or not even start (CannotStart, Crashed, TimedOut, EndedEarly);
// ended because testhost was stopped (Interrupted) or because another
// library failed under --fail-fast (Cancelled), or never started for
// either reason (NotRun).
enum class Outcome {
    Passed,
    Failed,
    CannotLoad,
    Threw,
    CannotStart,
    Crashed,
    TimedOut,
    EndedEarly,
    Interrupted,
    Cancelled,
    NotRun
};

inline int exitStatusOf(Outcome outcome) {
    switch (outcome) {
    case Outcome::Passed:
    case Outcome::Cancelled:
    case Outcome::NotRun: return exitstatus::kAllPassed;
    case Outcome::CannotLoad:
    case Outcome::CannotStart: return exitstatus::kCannotRun;
    case Outcome::Failed:
    case Outcome::Threw:
    case Outcome::Crashed:
    case Outcome::TimedOut:
    case Outcome::EndedEarly:
    case Outcome::Interrupted: return exitstatus::kSomeFailed;
    }
    return exitstatus::kSomeFailed;
}

}  // namespace host
