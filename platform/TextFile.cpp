/*
 * Ties a C stream to a TextFile, which closes it unless it is stdin.
 */
#include "platform/TextFile.h"

namespace platform {

TextFile::TextFile(const std::string& windowsPath) : file_(openForReading(nativePath(windowsPath))) {}

std::unique_ptr<TextFile> TextFile::standardInput() {
    // std::make_unique cannot reach the private constructor.
    return std::unique_ptr<TextFile>(new TextFile(stdin, false));
}

TextFile::~TextFile() {
    if (file_ != nullptr && ownsFile_)
        std::fclose(file_);
}

}  // namespace platform
