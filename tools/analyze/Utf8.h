#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace analyze {

// The length of the well-formed UTF-8 sequence that starts at `text[at]`, or
// 0 when the byte there starts none (a stray continuation byte, an overlong
// form, a surrogate, beyond U+10FFFF, cut short).
std::size_t utf8SequenceLength(std::string_view text, std::size_t at);

// `bytes` as valid UTF-8: well-formed sequences as they are, every other
// byte as the character U+00XX of its value.
std::string validUtf8(std::string_view bytes);

}  // namespace analyze
