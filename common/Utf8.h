#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace utf8 {

// The length of the well-formed UTF-8 sequence that starts at `text[at]`, or
// 0 when the byte there starts none (a stray continuation byte, an overlong
// form, a surrogate, beyond U+10FFFF, cut short).
std::size_t sequenceLength(std::string_view text, std::size_t at);

// The code point of the well-formed sequence of `length` bytes (as
// sequenceLength gives it) that starts at `text[at]`.
std::uint32_t codePointAt(std::string_view text, std::size_t at, std::size_t length);

// `bytes` as valid UTF-8: well-formed sequences as they are, every other
// byte as the character U+00XX of its value.
std::string valid(std::string_view bytes);

}  // namespace utf8
