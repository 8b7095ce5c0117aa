#include "tokenizer_test/StretchCounter.h"

#include <algorithm>

#include "common/Bits.h"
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

using namespace stretchbits;

// The line feeds, opening and closing braces of [begin, end) add up in
// byte-wide counters, summed before any of them could overflow.
class ByteCounters {
public:
    void add(__m128i bytes, __m128i wanted) {
        lineFeeds_ = _mm_sub_epi8(lineFeeds_, _mm_and_si128(_mm_cmpeq_epi8(bytes, splat('\n')), wanted));
        opens_ = _mm_sub_epi8(opens_, _mm_and_si128(_mm_cmpeq_epi8(bytes, splat('{')), wanted));
        closes_ = _mm_sub_epi8(closes_, _mm_and_si128(_mm_cmpeq_epi8(bytes, splat('}')), wanted));
    }

    void addTo(StretchCounter::Stretch& stretch) const {
        stretch.lineFeeds += laneSum(lineFeeds_);
        stretch.braces += static_cast<std::int32_t>(laneSum(opens_)) - static_cast<std::int32_t>(laneSum(closes_));
    }

private:
    __m128i lineFeeds_ = _mm_setzero_si128();
    __m128i opens_ = _mm_setzero_si128();
    __m128i closes_ = _mm_setzero_si128();
};

// 0xFF for the first n of 16 bytes read from kFirstBytes + 16 - n.
constexpr unsigned char kFirstBytes[2 * kWidth] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                                                   0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};

}  // namespace

// One pass over the bytes, 16 at a time; the last few are read as 16 too,
// past the end, which the caller allows, and the bytes past it left out.
StretchCounter::Stretch StretchCounter::withCounters(Stretch stretch, const char* begin) {
    constexpr std::ptrdiff_t kMostSteps = 255;
    const __m128i all = _mm_set1_epi8(-1);
    const char* const end = begin + stretch.length;
    const char* p = begin;
    while (end - p >= static_cast<std::ptrdiff_t>(kWidth)) {
        const std::ptrdiff_t steps = std::min((end - p) / static_cast<std::ptrdiff_t>(kWidth), kMostSteps);
        const char* const stop = p + steps * static_cast<std::ptrdiff_t>(kWidth);
        ByteCounters counters;
        for (; p != stop; p += kWidth)
            counters.add(load(p), all);
        counters.addTo(stretch);
    }
    ByteCounters last;
    last.add(load(p), load(reinterpret_cast<const char*>(kFirstBytes) + kWidth - static_cast<std::size_t>(end - p)));
    last.addTo(stretch);
    return stretch;
}

// The last token may go on past what was looked at: it is left, with what
// comes after it, to the tokenizer.
StretchCounter::Stretch StretchCounter::count(const char* begin, const char* end) const {
    Stretch stretch;
    const char* lastStart = nullptr;
    const char* const lookedAtEnd = scan(begin, end, [&](const char* p, std::uint32_t starts, std::uint32_t) {
        if (starts != 0) {
            stretch.tokens += common::bitCount(starts);
            lastStart = p + highestBit(starts);
        }
        return true;
    });
    if (lastStart != nullptr)
        --stretch.tokens;
    stretch.length = static_cast<std::size_t>((lastStart != nullptr ? lastStart : lookedAtEnd) - begin);
    return withCounters(stretch, begin);
}

#else

StretchCounter::Stretch StretchCounter::count(const char*, const char*) const {
    return Stretch{};
}

#endif
