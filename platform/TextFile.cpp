#include "platform/TextFile.h"

#include <algorithm>
#include <cstring>

#if !defined(_WIN32)
#include <sys/stat.h>
#endif

namespace platform {

namespace {

#if defined(_WIN32)

std::FILE* openForReading(const std::string& path) {
    return std::fopen(path.c_str(), "r");
}

#else

bool isDirectory(std::FILE* file) {
    struct stat status {};
    return fstat(fileno(file), &status) == 0 && S_ISDIR(status.st_mode);
}

std::FILE* openForReading(const std::string& path) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file != nullptr && isDirectory(file)) {
        std::fclose(file);
        return nullptr;
    }
    return file;
}

// Whether the next byte of `file` is a line feed, without taking it.
bool nextIsLineFeed(std::FILE* file) {
    const int next = std::fgetc(file);
    if (next != EOF)
        std::ungetc(next, file);
    return next == '\n';
}

// Drops every carriage return of `text[0, size)` that directly precedes a line
// feed, the byte after the block included, and returns the new size.
std::size_t dropCarriageReturnsBeforeLineFeeds(char* text, std::size_t size, bool lineFeedFollows) {
    std::size_t out = 0;
    std::size_t in = 0;
    while (in < size) {
        const void* found = std::memchr(text + in, '\r', size - in);
        const std::size_t cr = found ? static_cast<std::size_t>(static_cast<const char*>(found) - text) : size;
        std::memmove(text + out, text + in, cr - in);
        out += cr - in;
        if (cr == size)
            break;
        const bool lineFeedNext = cr + 1 < size ? text[cr + 1] == '\n' : lineFeedFollows;
        if (!lineFeedNext)
            text[out++] = '\r';
        in = cr + 1;
    }
    return out;
}

#endif

}  // namespace

std::string nativePath(const std::string& windowsPath) {
#if defined(_WIN32)
    return windowsPath;
#else
    std::string path = windowsPath;
    std::replace(path.begin(), path.end(), '\\', '/');
    return path;
#endif
}

TextFile::TextFile(const std::string& windowsPath) : file_(openForReading(nativePath(windowsPath))) {}

TextFile::~TextFile() {
    if (file_ != nullptr)
        std::fclose(file_);
}

#if defined(_WIN32)

std::size_t TextFile::read(char* buffer, std::size_t capacity) {
    if (file_ == nullptr || capacity == 0)
        return 0;
    return std::fread(buffer, 1, capacity, file_);
}

#else

std::size_t TextFile::read(char* buffer, std::size_t capacity) {
    if (file_ == nullptr || capacity == 0)
        return 0;
    for (;;) {
        const std::size_t got = std::fread(buffer, 1, capacity, file_);
        if (got == 0)
            return 0;
        const bool lineFeedFollows = buffer[got - 1] == '\r' && nextIsLineFeed(file_);
        const std::size_t kept = dropCarriageReturnsBeforeLineFeeds(buffer, got, lineFeedFollows);
        // Only a block that was one CR of a CR LF comes out empty; read on.
        if (kept > 0)
            return kept;
    }
}

#endif

}  // namespace platform
