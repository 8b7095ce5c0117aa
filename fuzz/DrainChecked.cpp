/*
 * Pulls tokens until an empty one comes, checking each on its way and then the run as a whole. A
 * broken property aborts in require(), so a returned list has passed these checks.
 */
#include "fuzz/DrainChecked.h"

#include <algorithm>
#include <cctype>

#include "fuzz/Require.h"
#include "tokenizer_test/tokenizer.h"

namespace fuzz {

namespace {

constexpr int kCallsAfterTheEnd = 3;

// The cast matters: std::isspace is undefined for a negative char other than EOF.
bool isWhitespace(char c) {
    return std::isspace(static_cast<unsigned char>(c)) != 0;
}

bool isQuote(char c) {
    return c == '"' || c == '\'';
}

// Greedy match: next moves on whenever a byte of whole is the one awaited, so "ac" fits "abc",
// "ca" does not, and an empty part fits anything.
bool isSubsequence(const std::string& part, const std::string& whole) {
    std::size_t next = 0;
    for (const char c : whole) {
        if (next < part.size() && part[next] == c)
            ++next;
    }
    return next == part.size();
}

void checkToken(const std::string& token, const TokenizerSettings& settings) {
    // A token with a leading quote skips both checks. front() needs a non-empty token, which the
    // loop in drainChecked ensures.
    if (isQuote(token.front()) || token == "\n")
        return;
    require(std::none_of(token.begin(), token.end(), isWhitespace), "only quoted strings hold whitespace");
    const bool holdsSpecial = std::any_of(token.begin(), token.end(), [&](char c) { return settings.isSpecial(c); });
    require(!holdsSpecial || token.size() == 1, "a special character is a token of its own");
}

}  // namespace

std::vector<std::string> drainChecked(Tokenizer& tokenizer, const std::string& text,
                                      const TokenizerSettings& settings) {
    std::vector<std::string> tokens;
    std::string joined;
    for (std::string token = tokenizer.nextToken(); !token.empty(); token = tokenizer.nextToken()) {
        // Checked before the push, so for a 3-byte text a fourth token fails here; this also stops
        // a tokenizer that never returns an empty token.
        require(tokens.size() < text.size(), "every token takes at least one byte");
        checkToken(token, settings);
        joined += token;
        tokens.push_back(token);
    }
    for (int call = 0; call < kCallsAfterTheEnd; ++call)
        require(tokenizer.nextToken().empty(), "the end stays the end");
    require(isSubsequence(joined, text), "the joined tokens are a subsequence of the input");
    const auto lineFeeds = std::count(text.begin(), text.end(), '\n');
    require(tokenizer.lineCount() == lineFeeds, "every line feed is counted");
    return tokens;
}

}  // namespace fuzz
