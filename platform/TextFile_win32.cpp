#include "platform/TextFile.h"

namespace platform {

// The C runtime's own paths and text mode are the ones the system means.
std::string nativePath(const std::string& windowsPath) {
    return windowsPath;
}

std::FILE* TextFile::openForReading(const std::string& path) {
    return std::fopen(path.c_str(), "r");
}

std::size_t TextFile::read(char* buffer, std::size_t capacity) {
    if (file_ == nullptr || capacity == 0)
        return 0;
    return std::fread(buffer, 1, capacity, file_);
}

}  // namespace platform
