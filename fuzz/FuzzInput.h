#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace fuzz {

// The fuzzer's bytes, taken from the front as choices and strings. Once the
// bytes run out every choice is 0 and every string empty, so any input
// decodes to some case.
class FuzzInput {
public:
    FuzzInput(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

    std::uint8_t byte() { return position_ < size_ ? data_[position_++] : 0; }

    // A number from 0 to `count` - 1.
    std::size_t choice(std::size_t count) { return byte() % count; }

    // A string of up to `maxLength` bytes, its length taken first.
    std::string text(std::size_t maxLength) {
        const std::size_t length = choice(maxLength + 1);
        return bytes(length);
    }

    // Whatever bytes are left.
    std::string rest() { return bytes(size_ - position_); }

private:
    std::string bytes(std::size_t count) {
        if (count > size_ - position_)
            count = size_ - position_;
        std::string taken(reinterpret_cast<const char*>(data_ + position_), count);
        position_ += count;
        return taken;
    }

    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t position_ = 0;
};

}  // namespace fuzz
