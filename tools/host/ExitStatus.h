#pragma once

// testhost's exit statuses, the same for the whole run and for the child
// process that runs one library. They rise with what they tell: a higher
// one says more than a lower one, so a run ends with the highest of its
// libraries'.
namespace host::exitstatus {

// Every library and every case passed.
inline constexpr int kAllPassed = 0;
// A case or a run failed, crashed, threw, ended early or timed out.
inline constexpr int kSomeFailed = 1;
// testhost could not do what it was asked: a library or its factory cannot
// be loaded, a child process cannot be started, a file or standard output
// cannot be written, or the arguments are wrong.
inline constexpr int kCannotRun = 2;

}  // namespace host::exitstatus
