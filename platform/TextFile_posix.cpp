#include "platform/TextFile.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstring>

namespace platform {

namespace {

bool isDirectory(std::FILE* file) {
    struct stat status {};
    return fstat(fileno(file), &status) == 0 && S_ISDIR(status.st_mode);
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

}  // namespace

std::string nativePath(const std::string& windowsPath) {
    std::string path = windowsPath;
    std::replace(path.begin(), path.end(), '\\', '/');
    return path;
}

// Opened in binary mode: the line ends are translated by read().
std::FILE* TextFile::openForReading(const std::string& path) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file != nullptr && isDirectory(file)) {
        std::fclose(file);
        return nullptr;
    }
    return file;
}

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

}  // namespace platform
