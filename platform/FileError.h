#pragma once

#include <string>

namespace platform {

// The system's words for the error number `errorNumber` ("Permission
// denied", ...). A failure that left no number (0) is told as an
// input/output error, never as "Success". Safe to call from any thread.
std::string systemErrorText(int errorNumber);

// Why the file at `windowsPath` (named as TextFile takes it) cannot be
// opened for reading, in the system's words: "No such file or directory",
// "Is a directory", "Permission denied", ... Empty when it can be opened now.
std::string whyCannotOpen(const std::string& windowsPath);

}  // namespace platform
