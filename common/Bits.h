#pragma once

#include <cstdint>

namespace common {

// The set bits of a word, counted inline. SSE2 has no bit count instruction,
// and without one in the target the library's count is a call per word.
constexpr unsigned bitCount(std::uint64_t word) {
    word -= (word >> 1U) & 0x5555555555555555U;
    word = (word & 0x3333333333333333U) + ((word >> 2U) & 0x3333333333333333U);
    word = (word + (word >> 4U)) & 0x0f0f0f0f0f0f0f0fU;
    return static_cast<unsigned>((word * 0x0101010101010101U) >> 56U);
}

}  // namespace common
