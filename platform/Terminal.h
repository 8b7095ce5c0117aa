#pragma once

namespace platform {

// Whether the process's standard input is a terminal (on Windows a
// console) that a person types at, rather than a file, a pipe or a device
// such as /dev/null: a tool that reads standard input when given no file
// reads it only then.
bool standardInputIsTerminal();

// Whether the process's standard output is a terminal (a console), where
// colours can be shown, rather than a file or a pipe.
bool standardOutputIsTerminal();

}  // namespace platform
