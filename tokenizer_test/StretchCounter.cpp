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

template <typename Classify>
std::uint32_t blockMask(const char* p, Classify classify) {
    return maskOf(classify(load(p))) | (std::uint32_t{maskOf(classify(load(p + kWidth)))} << kWidth);
}

}  // namespace

StretchCounter::Stretch StretchCounter::count(const char* begin, const char* end) const {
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
        if (starts != 0) {
            stretch.tokens += bitCount(starts);
            lastStart = p + highestBit(starts);
        }
        if (stops != 0) {
            counted = p + lowestBit(stops);
            break;
        }
        identBefore = ident >> (kBlock - 1);
        otherBefore = other >> (kBlock - 1);
        counted = p + kBlock;
    }
    // The last token may go on past what was looked at: it is left, with
    // what comes after it, to the tokenizer.
    if (lastStart != nullptr) {
        --stretch.tokens;
        counted = lastStart;
    }
    stretch.length = static_cast<std::size_t>(counted - begin);
    stretch.lineFeeds = byteruns::countOf(begin, counted, '\n');
    stretch.braces = static_cast<std::int32_t>(byteruns::countOf(begin, counted, '{')) -
                     static_cast<std::int32_t>(byteruns::countOf(begin, counted, '}'));
    return stretch;
}

#else

StretchCounter::Stretch StretchCounter::count(const char*, const char*) const {
    return Stretch{};
}

#endif
