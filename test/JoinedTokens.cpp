/*
 * Drains a tokenizer over the text and concatenates its tokens, taking an empty token as the end.
 */
#include "test/JoinedTokens.h"

#include "tokenizer_test/tokenizer.h"

std::string joinedTokens(const std::string& text) {
    Tokenizer tokenizer(text, false);
    std::string joined;
    for (std::string token = tokenizer.nextToken(); !token.empty(); token = tokenizer.nextToken())
        joined += token;
    return joined;
}
