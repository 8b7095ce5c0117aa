#pragma once

#include <string>

namespace platform {

// Why the file at `windowsPath` (named as TextFile takes it) cannot be
// opened for reading, in the system's words: "No such file or directory",
// "Is a directory", "Permission denied", ... Empty when it can be opened now.
std::string whyCannotOpen(const std::string& windowsPath);

}  // namespace platform
