#pragma once

#include <string>

namespace host {

// How the run of one library in a child process of its own ended.
struct LibraryOutcome {
    enum class Kind { Passed, Failed, CannotLoad, Threw, Crashed, TimedOut, EndedEarly };
    std::string library;
    Kind kind = Kind::Failed;
    // What went wrong, for the user: "crashed: SIGSEGV", "exited with 3
    // before finishing", "run() returned false", ...
    std::string message;
    // Everything the child wrote to its standard output.
    std::string output;
    double seconds = 0;
};

}  // namespace host
