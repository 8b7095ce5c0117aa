/*
 * Cuts lines out of blocks read from the text file; position_ to size_ is the part of buffer_ not
 * yet handed out.
 */
#include "platform/LineReader.h"

#include <cstring>

namespace platform {

bool LineReader::refill() {
    position_ = 0;
    size_ = file_.read(buffer_.data(), buffer_.size());
    return size_ > 0;
}

bool LineReader::next(std::string& line) {
    line.clear();
    bool readAnything = false;
    for (;;) {
        // With "ab" left and no line feed, this call returns true and the next one false.
        if (position_ == size_ && !refill())
            return readAnything;
        readAnything = true;
        const char* start = buffer_.data() + position_;
        const std::size_t available = size_ - position_;
        const void* lineFeed = std::memchr(start, '\n', available);
        if (lineFeed != nullptr) {
            const auto length = static_cast<std::size_t>(static_cast<const char*>(lineFeed) - start);
            line.append(start, length);
            position_ += length + 1;
            return true;
        }
        // The line may go on in the next block.
        line.append(start, available);
        position_ = size_;
    }
}

}  // namespace platform
