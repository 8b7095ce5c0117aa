#pragma once

#include <array>
#include <cstddef>
#include <string>

#include "platform/TextFile.h"

namespace platform {

// Reads a text file line by line, like std::getline over a text-mode stream:
// a line is everything up to the next line feed, which is consumed and not
// kept; a last line without a line feed is still a line.
class LineReader {
public:
    explicit LineReader(const std::string& windowsPath) : file_(windowsPath) {}

    bool isOpen() const { return file_.isOpen(); }

    // Replaces `line` with the next line; false when no line is left.
    bool next(std::string& line);

private:
    bool refill();

    TextFile file_;
    std::array<char, std::size_t{64} * 1024> buffer_{};
    std::size_t position_ = 0;
    std::size_t size_ = 0;
};

}  // namespace platform
