#pragma once

#include <cstddef>
#include <cstdio>
#include <memory>
#include <string>

namespace platform {

// A file named by a path in Windows form ("..\dir\name.txt"), opened for
// reading in text mode: a carriage return directly before a line feed is not
// delivered, a lone carriage return is. On Windows the C runtime does this
// itself; elsewhere backslashes are taken as separators and the line ends are
// translated here, so every reader of the system sees the same bytes. (The
// one native quirk not copied: Windows's text mode also ends a file at its
// first Ctrl-Z byte.)
//
// A directory is not a file: opening one fails, as it does on Windows. A FIFO
// or a pipe named by a path is read to its end like a file.
class TextFile {
public:
    explicit TextFile(const std::string& windowsPath);
    // The process's standard input, read the same way; it stays open when
    // this object goes.
    static std::unique_ptr<TextFile> standardInput();
    ~TextFile();
    TextFile(const TextFile&) = delete;
    TextFile& operator=(const TextFile&) = delete;

    bool isOpen() const { return file_ != nullptr; }

    // Fills up to `capacity` bytes of `buffer` with the file's text and
    // returns how many it wrote; 0 means the end of the file or a read error.
    std::size_t read(char* buffer, std::size_t capacity);

private:
    // The platform's own opening of the file at a native path; null when it
    // cannot be opened as a file.
    static std::FILE* openForReading(const std::string& nativePath);
    TextFile(std::FILE* file, bool ownsFile) : file_(file), ownsFile_(ownsFile) {}

    std::FILE* file_ = nullptr;
    bool ownsFile_ = true;
};

// The path the platform's own file functions take for a Windows-form path.
std::string nativePath(const std::string& windowsPath);

}  // namespace platform
