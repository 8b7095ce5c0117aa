#include "tokenizer_test/SourceText.h"

#include <algorithm>
#include <cstring>

#include "platform/TextFile.h"

namespace {

std::unique_ptr<char[]> newBytes(std::size_t capacity) {
    return std::unique_ptr<char[]>(new char[capacity + SourceText::kReadableAfterEnd]);
}

}  // namespace

SourceText::SourceText(const std::string& text)
    : bytes_(newBytes(text.size())), capacity_(text.size()), size_(text.size()) {
    std::memcpy(bytes_.get(), text.data(), text.size());
    endWithNul();
}

SourceText::SourceText(std::unique_ptr<platform::TextFile> file, std::size_t blockSize)
    : bytes_(newBytes(0)), file_(std::move(file)), blockSize_(std::max<std::size_t>(blockSize, 1)) {
    endWithNul();
}

SourceText::~SourceText() = default;

bool SourceText::readMore(std::size_t keepFrom) {
    const std::size_t kept = size_ - keepFrom;
    if (kept > 0 && keepFrom > 0)
        std::memmove(bytes_.get(), bytes_.get() + keepFrom, kept);
    size_ = kept;
    std::size_t got = 0;
    if (file_ != nullptr) {
        makeRoomAfter(kept);
        got = file_->read(bytes_.get() + kept, capacity_ - kept);
        size_ += got;
        if (got == 0)
            file_.reset();
    }
    endWithNul();
    return got > 0;
}

// A block's room after the bytes kept. The buffer at least doubles when it
// grows, so that a token far longer than a block is copied a few times in
// all rather than once a block.
void SourceText::makeRoomAfter(std::size_t kept) {
    if (capacity_ - kept >= blockSize_)
        return;
    const std::size_t capacity = std::max(kept + blockSize_, 2 * capacity_);
    std::unique_ptr<char[]> bytes = newBytes(capacity);
    if (kept > 0)
        std::memcpy(bytes.get(), bytes_.get(), kept);
    bytes_ = std::move(bytes);
    capacity_ = capacity;
}
