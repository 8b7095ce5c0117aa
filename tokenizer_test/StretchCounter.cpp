#include "tokenizer_test/StretchCounter.h"

#include "tokenizer_test/ByteRuns.h"

StretchCounter::StretchCounter(const std::string& specials) {
    usable_ = true;
    for (const char c : specials) {
        // Blanks are whitespace to the tokenizer, special or not.
        if (byteruns::isBlankByte(c))
            continue;
        if (byteruns::isIdentByte(c) || c == '/' || c == '\'' || c == '"' || specialCount_ == kMaxSpecials) {
            usable_ = false;
            return;
        }
        specials_[specialCount_++] = c;
    }
}

#ifdef HARNESS_TOKENIZER_SSE2

namespace {

using namespace byteruns::sse2;

// The bits of 32 bytes, two vectors of 16 at a time.
constexpr std::size_t kBlock = 2 * kWidth;

// SSE2 has no bit count instruction of its own.
unsigned bitCount(std::uint32_t mask) {
    mask = mask - ((mask >> 1) & 0x55555555u);
    mask = (mask & 0x33333333u) + ((mask >> 2) & 0x33333333u);
    mask = (mask + (mask >> 4)) & 0x0F0F0F0Fu;
    return (mask * 0x01010101u) >> 24;
}

unsigned highestBit(std::uint32_t mask) {
#if defined(__GNUC__)
    return 31u - static_cast<unsigned>(__builtin_clz(mask));
#else
    unsigned bit = 0;
    while ((mask >>= 1) != 0)
        ++bit;
    return bit;
#endif
}

unsigned lowestBit64(std::uint64_t mask) {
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

template <typename Classify>
std::uint32_t blockMask(const char* p, Classify classify) {
    return maskOf(classify(load(p))) | (std::uint32_t{maskOf(classify(load(p + kWidth)))} << kWidth);
}

// The line feeds and braces of the stretch's bytes.
StretchCounter::Stretch withCounters(StretchCounter::Stretch stretch, const char* begin) {
    const char* const end = begin + stretch.length;
    stretch.lineFeeds = byteruns::countOf(begin, end, '\n');
    stretch.braces = static_cast<std::int32_t>(byteruns::countOf(begin, end, '{')) -
                     static_cast<std::int32_t>(byteruns::countOf(begin, end, '}'));
    return stretch;
}

}  // namespace

template <typename OnBlock>
StretchCounter::Stretch StretchCounter::scan(const char* begin, const char* end, OnBlock onBlock) const {
    Stretch stretch;
    if (!usable_ || end - begin < static_cast<std::ptrdiff_t>(kBlock))
        return stretch;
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
    const char* lastStart = nullptr;
    const char* counted = begin;
    for (const char* p = begin; end - p >= static_cast<std::ptrdiff_t>(kBlock); p += kBlock) {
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
        if (starts != 0) {
            stretch.tokens += bitCount(starts);
            lastStart = p + highestBit(starts);
        }
        const bool goOn = onBlock(p, starts, ends);
        if (stops != 0) {
            counted = p + lowestBit(stops);
            break;
        }
        counted = p + kBlock;
        if (!goOn)
            break;
        identBefore = ident >> (kBlock - 1);
        otherBefore = other >> (kBlock - 1);
        tokenByteBefore = tokenBytes >> (kBlock - 1);
    }
    // The last token may go on past what was looked at: it is left, with
    // what comes after it, to the tokenizer.
    if (lastStart != nullptr) {
        --stretch.tokens;
        counted = lastStart;
    }
    stretch.length = static_cast<std::size_t>(counted - begin);
    return stretch;
}

StretchCounter::Stretch StretchCounter::count(const char* begin, const char* end) const {
    return withCounters(scan(begin, end, [](const char*, std::uint32_t, std::uint32_t) { return true; }), begin);
}

namespace {

// Stores `p` plus the place of each bit of `bits` at `out`, in order, and
// returns how many: sixteen at a time, so that a branch is taken only for
// every sixteen bits and not for each. Up to 32 places are written, the
// ones after the count holding anything.
std::size_t placesOf(std::uint32_t bits, const char* p, const char** out) {
    // A bit above the 32 keeps the lowest bit defined once `bits` runs out.
    constexpr std::uint64_t kSentinel = std::uint64_t{1} << kBlock;
    constexpr std::size_t kAtOnce = 8;
    const std::size_t count = bitCount(bits);
    std::uint64_t left = bits;
    for (std::size_t stored = 0; stored < count; stored += kAtOnce) {
        for (std::size_t i = 0; i < kAtOnce; ++i) {
            out[stored + i] = p + lowestBit64(left | kSentinel);
            left &= left - 1;
        }
    }
    return count;
}

}  // namespace

// Each block adds at most 32 starts, and no more ends than starts.
StretchCounter::Stretch StretchCounter::take(const char* begin, const char* end, const char** starts, const char** ends,
                                             std::size_t capacity) const {
    std::size_t startCount = 0;
    std::size_t endCount = 0;
    if (capacity < kBlock)
        return Stretch{};
    Stretch stretch = scan(begin, end, [&](const char* p, std::uint32_t startBits, std::uint32_t endBits) {
        startCount += placesOf(startBits, p, starts + startCount);
        endCount += placesOf(endBits, p, ends + endCount);
        return capacity - startCount >= kBlock;
    });
    if (stretch.tokens == 0)
        return Stretch{};
    // The window stops where nextToken leaves it: at the end of the last
    // token taken, before the whitespace after it.
    stretch.length = static_cast<std::size_t>(ends[stretch.tokens - 1] - begin);
    return withCounters(stretch, begin);
}

#else

StretchCounter::Stretch StretchCounter::count(const char*, const char*) const {
    return Stretch{};
}

StretchCounter::Stretch StretchCounter::take(const char*, const char*, const char**, const char**, std::size_t) const {
    return Stretch{};
}

#endif
