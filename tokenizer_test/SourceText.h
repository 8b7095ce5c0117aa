#pragma once

#include <cstddef>
#include <cstring>
#include <memory>
#include <string>

namespace platform {
class TextFile;
}

// The bytes of a tokenizer's source as far as they are held: a string whole,
// a file a block at a time. The holder reads the bytes in [0, size()) and,
// once it has used them up, asks for more, saying from where on it still
// needs what it holds. So a file's text is never held whole: only the last
// block and the part of it the holder still needs (the token it collects),
// however long that is.
class SourceText {
public:
    // The bytes a file source reads at a time.
    static constexpr std::size_t kBlockSize = std::size_t{256} * 1024;

    explicit SourceText(const std::string& text);
    explicit SourceText(std::unique_ptr<platform::TextFile> file, std::size_t blockSize = kBlockSize);
    ~SourceText();
    SourceText(const SourceText&) = delete;
    SourceText& operator=(const SourceText&) = delete;

    // Bytes after the end that may be read: data()[size()] is a NUL byte, so
    // a scan that stops at a NUL needs no other bound, and the bytes after it
    // let a copy or a look at a few bytes run past the end without a test.
    static constexpr std::size_t kReadableAfterEnd = 32;

    // The bytes held, followed by kReadableAfterEnd bytes more.
    const char* data() const { return bytes_.get(); }
    std::size_t size() const { return size_; }

    // Drops the bytes before `keepFrom` (so every index the holder keeps moves
    // down by `keepFrom`) and appends the next block of the file after the
    // rest; false when the source has no byte left.
    bool readMore(std::size_t keepFrom);

private:
    void makeRoomAfter(std::size_t kept);
    // Zeroes, so that what is read past the end is never garbage.
    void endWithNul() { std::memset(bytes_.get() + size_, 0, kReadableAfterEnd); }

    std::unique_ptr<char[]> bytes_;
    std::size_t capacity_ = 0;  // bytes, the readable ones after them not included
    std::size_t size_ = 0;
    std::unique_ptr<platform::TextFile> file_;
    std::size_t blockSize_ = 0;
};
