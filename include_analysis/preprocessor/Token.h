#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace preprocessor {

// The preprocessing tokens a directive is made of.
enum class TokenKind : std::uint8_t {
    Identifier,
    Number,
    Character,
    String,
    // `<name>` right after #include, #include_next and #import, read whole.
    HeaderName,
    Punctuator,
    // A character that is no token of its own (a stray '\' or '$'-less '@').
    Other,
    // A `##` of a macro's body (one that came from an argument pastes nothing).
    Paste,
    // Where an empty argument stood, until pasting is done.
    Placemarker,
};

struct Token {
    std::string text;
    TokenKind kind = TokenKind::Other;
    // White space stood before it: what a computed include and `#` keep.
    bool spaceBefore = false;
    // A macro name met inside its own expansion, never expanded again.
    bool noExpand = false;
    // In a function-like macro's body, the parameter it names; -1 for none.
    std::int16_t parameter = -1;

    bool is(std::string_view punctuator) const {
        return (kind == TokenKind::Punctuator || kind == TokenKind::Paste) && text == punctuator;
    }
};

using Tokens = std::vector<Token>;

// Whether `c` may begin an identifier: a letter, '_', '$' or a byte of a
// UTF-8 sequence; and whether it may stand in one, a digit too.
inline bool isIdentifierStart(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == '$' ||
           static_cast<unsigned char>(c) >= 0x80;
}
inline bool isIdentifierPart(char c) {
    return isIdentifierStart(c) || (c >= '0' && c <= '9');
}

// The tokens of one logical line whose comments are already white space.
// `headerNameFirst` reads a leading `<...>` as one header name.
Tokens lexTokens(std::string_view line, bool headerNameFirst = false);

// The tokens written out again, one space wherever white space stood.
std::string spell(const Tokens& tokens);

}  // namespace preprocessor
