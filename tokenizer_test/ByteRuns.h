#pragma once

// The ends of runs of bytes of one kind, found 16 bytes at a time with SSE2
// where the processor has it (every x86-64 one), a byte at a time elsewhere
// or when the build asks for the plain loop (HARNESS_TOKENIZER_SCALAR). Both
// give the same answer for every input; they differ in speed only.
//
// Each run function looks at [begin, end) and returns the first byte there
// that is not of its kind, or `end` when all are.

#include <algorithm>
#include <cstddef>
#include <cstdint>

#if !defined(HARNESS_TOKENIZER_SCALAR) && (defined(__SSE2__) || defined(_M_X64))
#define HARNESS_TOKENIZER_SSE2 1
#include <emmintrin.h>
#endif

namespace byteruns {

// The kinds of the 256 byte values, looked up: cheaper than comparing each
// byte with the members of its kind.
enum ByteKind : unsigned char { kIdentKind = 1, kBlankKind = 2, kLineFeedKind = 4 };

struct ByteKinds {
    unsigned char kinds[256] = {};

    constexpr ByteKinds() {
        for (int c = 0; c < 256; ++c) {
            if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_')
                kinds[c] = kIdentKind;
            if (c == ' ' || c == '\t' || c == '\v' || c == '\f' || c == '\r')
                kinds[c] = kBlankKind;
        }
        kinds[static_cast<unsigned char>('\n')] = kLineFeedKind;
    }
};

inline constexpr ByteKinds kByteKinds{};

inline bool isOfKind(char c, unsigned char kinds) {
    return (kByteKinds.kinds[static_cast<unsigned char>(c)] & kinds) != 0;
}

inline bool isIdentByte(char c) {
    return isOfKind(c, kIdentKind);
}

// Whitespace other than the line feed.
inline bool isBlankByte(char c) {
    return isOfKind(c, kBlankKind);
}

inline bool isWhiteSpaceByte(char c) {
    return isOfKind(c, kBlankKind | kLineFeedKind);
}

// What may go on inside a quoted string without a look at it: anything but
// its closing quote, the backslash that escapes and the counted line feed.
inline bool isQuotedByte(char c, char quote) {
    return c != quote && c != '\\' && c != '\n';
}

// What can neither begin a comment nor open a quoted string.
inline bool isPlainTextByte(char c) {
    return c != '/' && c != '\'' && c != '"';
}

#ifdef HARNESS_TOKENIZER_SSE2

namespace sse2 {

constexpr std::size_t kWidth = 16;
constexpr unsigned kAllOfKind = 0xFFFF;

inline __m128i load(const char* p) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}

inline __m128i splat(char c) {
    return _mm_set1_epi8(c);
}

// Bytes from `low` to `low + count - 1`: moved down so that the range starts
// at the lowest signed byte, one signed comparison tells them apart.
inline __m128i inRange(__m128i bytes, char low, int count) {
    const __m128i shifted = _mm_sub_epi8(bytes, splat(static_cast<char>(low + 128)));
    return _mm_cmplt_epi8(shifted, splat(static_cast<char>(count - 128)));
}

inline __m128i identBytes(__m128i bytes) {
    const __m128i letters = inRange(_mm_or_si128(bytes, splat(0x20)), 'a', 26);
    const __m128i digits = inRange(bytes, '0', 10);
    return _mm_or_si128(_mm_or_si128(letters, digits), _mm_cmpeq_epi8(bytes, splat('_')));
}

// The tab, vertical tab, form feed and carriage return are 9, 11, 12 and 13.
inline __m128i blankBytes(__m128i bytes) {
    const __m128i controls = _mm_andnot_si128(_mm_cmpeq_epi8(bytes, splat('\n')), inRange(bytes, '\t', 5));
    return _mm_or_si128(controls, _mm_cmpeq_epi8(bytes, splat(' ')));
}

inline __m128i whiteSpaceBytes(__m128i bytes) {
    return _mm_or_si128(inRange(bytes, '\t', 5), _mm_cmpeq_epi8(bytes, splat(' ')));
}

inline __m128i quotedBytes(__m128i bytes, char quote) {
    const __m128i stops =
        _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(bytes, splat(quote)), _mm_cmpeq_epi8(bytes, splat('\\'))),
                     _mm_cmpeq_epi8(bytes, splat('\n')));
    return _mm_xor_si128(stops, _mm_set1_epi8(-1));
}

inline __m128i plainTextBytes(__m128i bytes) {
    const __m128i stops =
        _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(bytes, splat('/')), _mm_cmpeq_epi8(bytes, splat('\''))),
                     _mm_cmpeq_epi8(bytes, splat('"')));
    return _mm_xor_si128(stops, _mm_set1_epi8(-1));
}

// The sum of 16 byte-wide counters.
inline std::size_t laneSum(__m128i counters) {
    const __m128i sums = _mm_sad_epu8(counters, _mm_setzero_si128());
    return static_cast<std::size_t>(_mm_cvtsi128_si32(sums)) + static_cast<std::size_t>(_mm_extract_epi16(sums, 4));
}

inline unsigned maskOf(__m128i bytes) {
    return static_cast<unsigned>(_mm_movemask_epi8(bytes));
}

// The place of the lowest set bit of `mask`, which is not 0.
inline unsigned lowestBit(std::uint64_t mask) {
#if defined(__GNUC__)
    return static_cast<unsigned>(__builtin_ctzll(mask));
#else
    unsigned bit = 0;
    while ((mask & 1u) == 0) {
        mask >>= 1;
        ++bit;
    }
    return bit;
#endif
}

// The first byte of [begin, end) that `ofKind` leaves out: 16 at a time while
// 16 are left, the rest by `isOfKind`.
template <typename OfKind, typename IsOfKind>
const char* runEnd(const char* begin, const char* end, OfKind ofKind, IsOfKind isOfKind) {
    const char* p = begin;
    for (; end - p >= static_cast<std::ptrdiff_t>(kWidth); p += kWidth) {
        const unsigned mask = maskOf(ofKind(load(p)));
        if (mask != kAllOfKind)
            return p + lowestBit(~mask & kAllOfKind);
    }
    while (p != end && isOfKind(*p))
        ++p;
    return p;
}

}  // namespace sse2

// How many bytes of [begin, end) are `c`. The matches add up in 16 byte-wide
// counters, summed before any of them could overflow.
inline std::size_t countOf(const char* begin, const char* end, char c) {
    constexpr std::ptrdiff_t kMostSteps = 255;
    std::size_t count = 0;
    const char* p = begin;
    const __m128i wanted = sse2::splat(c);
    while (end - p >= static_cast<std::ptrdiff_t>(sse2::kWidth)) {
        const std::ptrdiff_t steps = std::min((end - p) / static_cast<std::ptrdiff_t>(sse2::kWidth), kMostSteps);
        const char* const stop = p + steps * static_cast<std::ptrdiff_t>(sse2::kWidth);
        __m128i counters = _mm_setzero_si128();
        for (; p != stop; p += sse2::kWidth)
            counters = _mm_sub_epi8(counters, _mm_cmpeq_epi8(sse2::load(p), wanted));
        count += sse2::laneSum(counters);
    }
    return count + static_cast<std::size_t>(std::count(p, end, c));
}

inline const char* identRunEnd(const char* begin, const char* end) {
    return sse2::runEnd(begin, end, sse2::identBytes, isIdentByte);
}

inline const char* blankRunEnd(const char* begin, const char* end) {
    return sse2::runEnd(begin, end, sse2::blankBytes, isBlankByte);
}

inline const char* whiteSpaceRunEnd(const char* begin, const char* end) {
    return sse2::runEnd(begin, end, sse2::whiteSpaceBytes, isWhiteSpaceByte);
}

inline const char* quotedRunEnd(const char* begin, const char* end, char quote) {
    return sse2::runEnd(
        begin, end, [quote](__m128i bytes) { return sse2::quotedBytes(bytes, quote); },
        [quote](char c) { return isQuotedByte(c, quote); });
}

inline const char* plainTextRunEnd(const char* begin, const char* end) {
    return sse2::runEnd(begin, end, sse2::plainTextBytes, isPlainTextByte);
}

#else

template <typename IsOfKind>
const char* runEnd(const char* begin, const char* end, IsOfKind isOfKind) {
    const char* p = begin;
    while (p != end && isOfKind(*p))
        ++p;
    return p;
}

inline std::size_t countOf(const char* begin, const char* end, char c) {
    return static_cast<std::size_t>(std::count(begin, end, c));
}

inline const char* identRunEnd(const char* begin, const char* end) {
    return runEnd(begin, end, isIdentByte);
}

inline const char* blankRunEnd(const char* begin, const char* end) {
    return runEnd(begin, end, isBlankByte);
}

inline const char* whiteSpaceRunEnd(const char* begin, const char* end) {
    return runEnd(begin, end, isWhiteSpaceByte);
}

inline const char* quotedRunEnd(const char* begin, const char* end, char quote) {
    return runEnd(begin, end, [quote](char c) { return isQuotedByte(c, quote); });
}

inline const char* plainTextRunEnd(const char* begin, const char* end) {
    return runEnd(begin, end, isPlainTextByte);
}

#endif

}  // namespace byteruns
