#include "tokenizer_test/tokenizer.h"

Tokenizer::Tokenizer(const std::string& source, bool) : text(source) {}

std::string Tokenizer::nextToken() {
    std::string token;
    token.swap(text);
    return token;
}
