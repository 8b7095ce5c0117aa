/*
 * Splits one logical line into preprocessing tokens and writes tokens back out as text. lexTokens
 * picks the token's kind from the character at hand, has a helper find its end and goes on from
 * there; a token takes at least one character, so the loop ends. White space yields no token but
 * marks the next one, and spell turns that mark into a single space. Malformed input raises no
 * error: an unclosed literal runs to the end of the line.
 */
#include "include_analysis/preprocessor/Token.h"

#include <array>

namespace preprocessor {

namespace {

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\f' || c == '\v' || c == '\r' || c == '\n';
}

// Longest first, so that the first match is the longest.
constexpr std::array<std::string_view, 38> kPunctuators{
    "%:%:", "...", "<<=", ">>=", "<=>", "->*", "##", "<<", ">>", "<=", ">=", "==", "!=",
    "&&",   "||",  "++",  "--",  "+=",  "-=",  "*=", "/=", "%=", "&=", "|=", "^=", "->",
    "::",   ".*",  "%:",  "#",   "(",   ")",   ",",  "?",  ":",  ";",  "[",  "]"};

// Needs a non-empty `rest`. Characters that can also begin a longer punctuator are tried alone
// last; 0 means no punctuator, as for '@'.
std::size_t punctuatorLength(std::string_view rest) {
    for (const std::string_view punctuator : kPunctuators) {
        if (rest.substr(0, punctuator.size()) == punctuator)
            return punctuator.size();
    }
    return std::string_view("{}~!%^&*-+=|<>./").find(rest[0]) != std::string_view::npos ? 1 : 0;
}

// The end of a quoted literal whose opening quote is at `at`.
std::size_t literalEnd(std::string_view line, std::size_t at) {
    const char quote = line[at];
    std::size_t i = at + 1;
    while (i < line.size() && line[i] != quote) {
        // Steps over the escaped character, so the middle quote in `"a\"b"` does not end the
        // literal. A backslash at the very end has nothing to skip.
        if (line[i] == '\\' && i + 1 < line.size())
            ++i;
        ++i;
    }
    return i < line.size() ? i + 1 : i;
}

// The end of a raw string literal whose `"` is at `at`, or npos when it is none.
std::size_t rawLiteralEnd(std::string_view line, std::size_t at) {
    const std::size_t open = line.find('(', at + 1);
    if (open == std::string_view::npos)
        return std::string_view::npos;
    // The delimiter is what stands between the quote and '('. In `R"x(a)"b)x"` it is `x`, so the
    // search is for `)x"` and the inner `)"` is passed over.
    const std::string close = ")" + std::string(line.substr(at + 1, open - at - 1)) + "\"";
    const std::size_t end = line.find(close, open);
    return end == std::string_view::npos ? line.size() : end + close.size();
}

// Takes in more than valid numbers, as preprocessing numbers do: `1e+5` and `0x1E+2` are one token
// each, while `1+2` stops at the '+'. `i` must be at least 1, since the character before it is
// read.
std::size_t numberEnd(std::string_view line, std::size_t i) {
    while (i < line.size()) {
        const char c = line[i];
        const bool exponentSign =
            (c == '+' || c == '-') && std::string_view("eEpP").find(line[i - 1]) != std::string_view::npos;
        const bool separator = c == '\'' && i + 1 < line.size() && isIdentifierPart(line[i + 1]);
        if (!isIdentifierPart(c) && c != '.' && !exponentSign && !separator)
            break;
        // A separator is taken with the character after it, so `1'000` is one token and its quote
        // opens no character literal.
        i += separator ? 2 : 1;
    }
    return i;
}

bool isLiteralPrefix(std::string_view word) {
    return word == "L" || word == "u" || word == "U" || word == "u8" || word == "R" || word == "LR" || word == "uR" ||
           word == "UR" || word == "u8R";
}

}  // namespace

Tokens lexTokens(std::string_view line, bool headerNameFirst) {
    Tokens tokens;
    bool space = false;
    std::size_t i = 0;
    while (i < line.size()) {
        const char c = line[i];
        if (isBlank(c)) {
            space = true;
            ++i;
            continue;
        }
        Token token;
        token.spaceBefore = space;
        space = false;
        // One character of kind Other is the default, for a character that no branch below
        // accepts.
        std::size_t end = i + 1;
        // Only the line's first token can be a header name. Without a '>' further on, the '<' is
        // read as a punctuator.
        if (c == '<' && headerNameFirst && tokens.empty() && line.find('>', i) != std::string_view::npos) {
            end = line.find('>', i) + 1;
            token.kind = TokenKind::HeaderName;
        } else if (isIdentifierStart(c)) {
            while (end < line.size() && isIdentifierPart(line[end]))
                ++end;
            const std::string_view word = line.substr(i, end - i);
            if (end < line.size() && (line[end] == '"' || line[end] == '\'') && isLiteralPrefix(word)) {
                // A raw literal needs both the R and a double quote. If no '(' follows, it is read
                // as an ordinary literal.
                const bool raw = word.back() == 'R' && line[end] == '"';
                const std::size_t rawEnd = raw ? rawLiteralEnd(line, end) : std::string_view::npos;
                token.kind = line[end] == '"' ? TokenKind::String : TokenKind::Character;
                end = rawEnd != std::string_view::npos ? rawEnd : literalEnd(line, end);
            } else {
                token.kind = TokenKind::Identifier;
            }
        } else if (isDigit(c) || (c == '.' && i + 1 < line.size() && isDigit(line[i + 1]))) {
            // The first character is already known to belong to the number, which also covers the
            // '.' of `.5`.
            end = numberEnd(line, i + 1);
            token.kind = TokenKind::Number;
        } else if (c == '"' || c == '\'') {
            end = literalEnd(line, i);
            token.kind = c == '"' ? TokenKind::String : TokenKind::Character;
        } else if (const std::size_t length = punctuatorLength(line.substr(i))) {
            end = i + length;
            token.kind = TokenKind::Punctuator;
        }
        token.text = std::string(line.substr(i, end - i));
        // The digraphs of # and ## act as they do.
        if (token.kind == TokenKind::Punctuator && (token.text == "%:" || token.text == "%:%:"))
            token.text = token.text == "%:" ? "#" : "##";
        tokens.push_back(std::move(token));
        i = end;
    }
    return tokens;
}

std::string spell(const Tokens& tokens) {
    std::string text;
    for (const Token& token : tokens) {
        if (token.kind == TokenKind::Placemarker)
            continue;
        // White space before the first written token is dropped: ` a  +b` comes back as `a +b`.
        if (token.spaceBefore && !text.empty())
            text += ' ';
        text += token.text;
    }
    return text;
}

}  // namespace preprocessor
