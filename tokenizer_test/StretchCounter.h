#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "tokenizer_test/ByteRuns.h"

// Counts, or hands over, the tokens of a stretch of text without comments
// and quoted strings 32 bytes at a time (SSE2), for the tokenizer's count of
// tokens and its tokens in a row. There each byte is of one of four kinds:
// whitespace (every blank, and the line feed unless it is special), special,
// identifier character, other; a token is a special byte alone or a run of
// non-whitespace bytes of one kind. So a token begins at every special byte
// and at every other non-whitespace byte whose kind differs from the byte's
// before it, and it ends at the first whitespace byte or token start after
// it.
//
// Only special sets of up to 16 bytes, none an identifier character, a
// slash or a quote, allow it; with others, and without SSE2, it counts
// nothing.
class StretchCounter {
public:
    struct Stretch {
        // Bytes moved over: the stretch ends where its last token begins, or
        // where a slash or a quote begins a part it cannot count; that token
        // or part is left for the tokenizer.
        std::size_t length = 0;
        std::size_t tokens = 0;
        std::size_t lineFeeds = 0;
        // Opening minus closing curly braces.
        std::int32_t braces = 0;
        // forEach's `onToken` asked for no more tokens.
        bool stopped = false;
    };

    // `specials` holds the special bytes.
    explicit StretchCounter(const std::string& specials);

    // The stretch from `begin`, which the tokenizer would take as the start
    // of a token (or of whitespace before one), as far as [begin, end) holds
    // it. The 16 bytes after `end` must be readable too.
    Stretch count(const char* begin, const char* end) const;
    // As count, handing each token whose end it has seen to `onToken` (a
    // bool(std::string_view), false to stop after that token) as it finds
    // it; the stretch ends at the end of the last token handed over, before
    // the whitespace after it, where nextToken leaves the window. It counts
    // no tokens.
    template <typename OnToken>
    Stretch forEach(const char* begin, const char* end, OnToken& onToken) const;

private:
    // Looks at the stretch 32 bytes at a time, handing `onBlock` each block's
    // first byte and the bits of its token starts and token ends; the scan
    // stops after a block for which `onBlock` returns false. Returns the end
    // of the bytes looked at: the first slash or quote, or the end of the
    // last block.
    template <typename OnBlock>
    const char* scan(const char* begin, const char* end, OnBlock onBlock) const;
    // `stretch` with the line feeds and braces of its bytes from `begin`.
    // It reads up to 16 bytes past the stretch's end. Only the SSE2 scans
    // have stretches to count.
    static Stretch withCounters(Stretch stretch, const char* begin);

    static constexpr std::size_t kMaxSpecials = 16;
    bool usable_ = false;
    std::array<char, kMaxSpecials> specials_{};
    std::size_t specialCount_ = 0;
};

#ifdef HARNESS_TOKENIZER_SSE2

namespace stretchbits {

using namespace byteruns::sse2;

// The bits of 32 bytes, two vectors of 16 at a time.
constexpr std::size_t kBlock = 2 * kWidth;

inline unsigned highestBit(std::uint64_t mask) {
#if defined(__GNUC__)
    return 63u - static_cast<unsigned>(__builtin_clzll(mask));
#else
    unsigned bit = 0;
    while ((mask >>= 1) != 0)
        ++bit;
    return bit;
#endif
}

template <typename Classify>
std::uint32_t blockMask(const char* p, Classify classify) {
    return maskOf(classify(load(p))) | (std::uint32_t{maskOf(classify(load(p + kWidth)))} << kWidth);
}

}  // namespace stretchbits

template <typename OnBlock>
const char* StretchCounter::scan(const char* begin, const char* end, OnBlock onBlock) const {
    using namespace stretchbits;
    if (!usable_ || end - begin < static_cast<std::ptrdiff_t>(kBlock))
        return begin;
    __m128i splats[kMaxSpecials];
    for (std::size_t i = 0; i < specialCount_; ++i)
        splats[i] = splat(specials_[i]);
    const std::size_t specialCount = specialCount_;
    const auto isSpecial = [&splats, specialCount](__m128i bytes) {
        __m128i special = _mm_setzero_si128();
        for (std::size_t i = 0; i < specialCount; ++i)
            special = _mm_or_si128(special, _mm_cmpeq_epi8(bytes, splats[i]));
        return special;
    };
    const auto isStop = [](__m128i bytes) {
        return _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(bytes, splat('/')), _mm_cmpeq_epi8(bytes, splat('\''))),
                            _mm_cmpeq_epi8(bytes, splat('"')));
    };
    // Whether the byte before the block in hand is an identifier character,
    // or of the kind "other"; none before `begin` goes on into a token.
    std::uint32_t identBefore = 0;
    std::uint32_t otherBefore = 0;
    std::uint32_t tokenByteBefore = 0;
    const char* p = begin;
    for (; end - p >= static_cast<std::ptrdiff_t>(kBlock); p += kBlock) {
        const std::uint32_t stops = blockMask(p, isStop);
        const std::uint32_t held = stops != 0 ? (stops & (0u - stops)) - 1 : ~std::uint32_t{0};
        const std::uint32_t specials = blockMask(p, isSpecial);
        // A special line feed is whitespace too, but a token as a special.
        const std::uint32_t white = blockMask(p, whiteSpaceBytes);
        const std::uint32_t ident = blockMask(p, identBytes);
        const std::uint32_t other = ~(white | specials | ident);
        const std::uint32_t identAfterIdent = ((ident << 1) | identBefore) & ident;
        const std::uint32_t otherAfterOther = ((other << 1) | otherBefore) & other;
        const std::uint32_t starts = (specials | (ident & ~identAfterIdent) | (other & ~otherAfterOther)) & held;
        // A token ends before the first whitespace byte or token start after
        // its bytes.
        const std::uint32_t tokenBytes = ~white | specials;
        const std::uint32_t ends = (starts | white) & ((tokenBytes << 1) | tokenByteBefore) & held;
        const bool goOn = onBlock(p, starts, ends);
        if (stops != 0)
            return p + lowestBit(stops);
        if (!goOn)
            return p + kBlock;
        identBefore = ident >> (kBlock - 1);
        otherBefore = other >> (kBlock - 1);
        tokenByteBefore = tokenBytes >> (kBlock - 1);
    }
    return p;
}

// Each token's start comes before its end, and the next token's start no
// earlier than that end; so at most one token, the last one begun, is
// waiting for its end between two pieces of bits, and the ends of a piece
// close first that token, then those begun in the piece, in order. The bits
// of two blocks are taken together, 64 bytes, so that the loop over the
// tokens ends half as often: its end is what a processor cannot foresee.
template <typename OnToken>
StretchCounter::Stretch StretchCounter::forEach(const char* begin, const char* end, OnToken& onToken) const {
    using byteruns::sse2::lowestBit;
    using stretchbits::highestBit;
    using stretchbits::kBlock;
    Stretch stretch;
    const char* waiting = nullptr;
    const char* lastEnd = begin;
    bool goOn = true;
    const auto handOver = [&](const char* tokenBegin, const char* tokenEnd) {
        if (onToken(std::string_view(tokenBegin, static_cast<std::size_t>(tokenEnd - tokenBegin))))
            return true;
        goOn = false;
        lastEnd = tokenEnd;
        return false;
    };
    const auto takeTokens = [&](const char* p, std::uint64_t starts, std::uint64_t ends) {
        if (ends != 0)
            lastEnd = p + highestBit(ends);
        if (waiting != nullptr && ends != 0) {
            if (!handOver(waiting, p + lowestBit(ends)))
                return false;
            ends &= ends - 1;
            waiting = nullptr;
        }
        for (; ends != 0; ends &= ends - 1, starts &= starts - 1) {
            if (!handOver(p + lowestBit(starts), p + lowestBit(ends)))
                return false;
        }
        if (starts != 0)
            waiting = p + lowestBit(starts);
        return true;
    };
    const char* firstBlock = nullptr;
    std::uint32_t firstStarts = 0;
    std::uint32_t firstEnds = 0;
    scan(begin, end, [&](const char* p, std::uint32_t starts, std::uint32_t ends) {
        if (firstBlock == nullptr) {
            firstBlock = p;
            firstStarts = starts;
            firstEnds = ends;
            return true;
        }
        const char* const pair = firstBlock;
        firstBlock = nullptr;
        return takeTokens(pair, firstStarts | (std::uint64_t{starts} << kBlock),
                          firstEnds | (std::uint64_t{ends} << kBlock));
    });
    if (firstBlock != nullptr)
        takeTokens(firstBlock, firstStarts, firstEnds);
    stretch.length = static_cast<std::size_t>(lastEnd - begin);
    stretch.stopped = !goOn;
    return withCounters(stretch, begin);
}

#else

template <typename OnToken>
StretchCounter::Stretch StretchCounter::forEach(const char*, const char*, OnToken&) const {
    return Stretch{};
}

#endif
