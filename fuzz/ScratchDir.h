#pragma once

#include <filesystem>
#include <string>

namespace fuzz {

// A directory of the fuzzing process's own under the system's temporary
// directory, made on first use and removed when the process ends normally.
class ScratchDir {
public:
    static const std::filesystem::path& path();

    // Writes `content` byte for byte to `name` in the directory and returns
    // the file's path.
    static std::filesystem::path write(const std::string& name, const std::string& content);
};

}  // namespace fuzz
