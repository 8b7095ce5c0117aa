#pragma once

#include <string>

// The tokens of `text`, itself the text to split and not a file name, joined
// with no separator: what the tokenizer test compares with an anticipated
// output. Whitespace and comments the tokenizer drops are absent.
std::string joinedTokens(const std::string& text);
