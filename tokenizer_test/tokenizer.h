#pragma once

#include <string>

// Placeholder until the tokenizer lands: one token, the whole source.
class Tokenizer {
public:
    Tokenizer(const std::string& source, bool sourceIsFile);
    std::string nextToken();

private:
    std::string text;
};
