/*
 * Finds the reason a file cannot be opened by trying to open it again and putting the resulting
 * error number into words.
 */
#include "platform/FileError.h"

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "platform/TextFile.h"

namespace platform {

std::string systemErrorText(int errorNumber) {
    return std::error_code(errorNumber != 0 ? errorNumber : EIO, std::generic_category()).message();
}

std::string whyCannotOpen(const std::string& windowsPath) {
    const std::string path = nativePath(windowsPath);
    std::error_code ignored;
    // A directory is no file, also where the system would open one.
    if (std::filesystem::is_directory(path, ignored))
        return std::make_error_code(std::errc::is_a_directory).message();
    // Cleared so that a number left by an earlier call is not reported; if fopen sets none, 0
    // becomes EIO's text.
    errno = 0;
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file != nullptr) {
        std::fclose(file);
        return "";
    }
    return systemErrorText(errno);
}

}  // namespace platform
