/*
 * Checks, decodes and repairs UTF-8 one sequence at a time. The lead byte gives a length, the
 * second byte must lie in a range that depends on the lead, and later bytes in the plain
 * continuation range. The repair loop relies on that check to choose between copying a sequence
 * and re-encoding a single byte.
 */
#include "common/Utf8.h"

namespace utf8 {

namespace {

struct ByteRange {
    unsigned char low;
    unsigned char high;
};

constexpr ByteRange kContinuation{0x80, 0xBF};

bool within(unsigned char byte, ByteRange range) {
    return byte >= range.low && byte <= range.high;
}

// The range the second byte of a sequence must lie in, after `lead`; the
// narrower ranges rule out overlong forms, surrogates and code points beyond
// U+10FFFF.
ByteRange secondByteRange(unsigned char lead) {
    switch (lead) {
    case 0xE0: return {0xA0, 0xBF};
    case 0xED: return {0x80, 0x9F};
    case 0xF0: return {0x90, 0xBF};
    case 0xF4: return {0x80, 0x8F};
    default: return kContinuation;
    }
}

std::size_t sequenceLengthFor(unsigned char lead) {
    if (lead < 0x80)
        return 1;
    if (within(lead, {0xC2, 0xDF}))
        return 2;
    if (within(lead, {0xE0, 0xEF}))
        return 3;
    if (within(lead, {0xF0, 0xF4}))
        return 4;
    // 0x80 to 0xC1 and 0xF5 to 0xFF lead nothing; 0xC0 and 0xC1 could only start overlong forms.
    return 0;
}

unsigned char byteAt(std::string_view text, std::size_t at) {
    return static_cast<unsigned char>(text[at]);
}

}  // namespace

std::size_t sequenceLength(std::string_view text, std::size_t at) {
    const unsigned char lead = byteAt(text, at);
    const std::size_t length = sequenceLengthFor(lead);
    // `at` must be below the text's size; this test comes before any later byte is read.
    if (length == 0 || text.size() - at < length)
        return 0;
    if (length == 1)
        return 1;
    if (!within(byteAt(text, at + 1), secondByteRange(lead)))
        return 0;
    for (std::size_t next = 2; next < length; ++next) {
        if (!within(byteAt(text, at + next), kContinuation))
            return 0;
    }
    return length;
}

std::uint32_t codePointAt(std::string_view text, std::size_t at, std::size_t length) {
    // Lengths 2, 3 and 4 keep 5, 4 and 3 bits: 0xC3 0xA9 gives 3, then 3 * 64 + 0x29 = 0xE9.
    const unsigned leadBits = length == 1 ? 0x7FU : 0x7FU >> length;
    std::uint32_t codePoint = byteAt(text, at) & leadBits;
    for (std::size_t next = 1; next < length; ++next)
        codePoint = (codePoint << 6U) | (byteAt(text, at + next) & 0x3FU);
    return codePoint;
}

std::string valid(std::string_view bytes) {
    std::string valid;
    valid.reserve(bytes.size());
    for (std::size_t at = 0; at < bytes.size();) {
        const std::size_t length = sequenceLength(bytes, at);
        if (length != 0) {
            valid.append(bytes.substr(at, length));
            at += length;
            continue;
        }
        // U+0080 to U+00FF in two bytes.
        const unsigned char byte = byteAt(bytes, at++);
        // The byte is at least 0x80 here, since ASCII has length 1: 0xE9 becomes 0xC3 0xA9.
        valid += static_cast<char>(0xC0 | (byte >> 6));
        valid += static_cast<char>(0x80 | (byte & 0x3F));
    }
    return valid;
}

}  // namespace utf8
