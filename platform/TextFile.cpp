#include "platform/TextFile.h"

namespace platform {

TextFile::TextFile(const std::string& windowsPath) : file_(openForReading(nativePath(windowsPath))) {}

TextFile::~TextFile() {
    if (file_ != nullptr)
        std::fclose(file_);
}

}  // namespace platform
