#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

// Counts, or finds, the tokens of a stretch of text without comments and
// quoted strings 32 bytes at a time (SSE2), for the tokenizer's count of
// tokens and its tokens in batches. There each
// byte is of one of four kinds: whitespace (every blank, and the line feed
// unless it is special), special, identifier character, other; a token is a
// special byte alone or a run of non-whitespace bytes of one kind. So a
// token begins at every special byte and at every other non-whitespace byte
// whose kind differs from the byte's before it, and it ends at the first
// whitespace byte or token start after it.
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
    };

    // `specials` holds the special bytes.
    explicit StretchCounter(const std::string& specials);

    // The stretch from `begin`, which the tokenizer would take as the start
    // of a token (or of whitespace before one), as far as [begin, end) holds
    // it.
    Stretch count(const char* begin, const char* end) const;
    // As count, and where its tokens begin and end: token i is [starts[i],
    // ends[i]). The stretch ends before it would hold `capacity` tokens.
    Stretch take(const char* begin, const char* end, const char** starts, const char** ends,
                 std::size_t capacity) const;

private:
    // Looks at the stretch 32 bytes at a time, handing `onBlock` each block's
    // first byte and the bits of its token starts and token ends; the scan
    // stops after a block for which `onBlock` returns false.
    template <typename OnBlock>
    Stretch scan(const char* begin, const char* end, OnBlock onBlock) const;

    static constexpr std::size_t kMaxSpecials = 16;
    bool usable_ = false;
    std::array<char, kMaxSpecials> specials_{};
    std::size_t specialCount_ = 0;
};
