#pragma once

#include <string>
#include <vector>

#include "fuzz/TokenizerSettings.h"

class Tokenizer;

namespace fuzz {

// Takes every token of `tokenizer`, set up by `settings` over `text`, and
// checks what must hold for any input: the tokenizer reaches the empty token
// within one call per byte and returns it on every later call; the joined
// tokens are a subsequence of `text`; outside quoted strings a token holds
// no whitespace but the line feed of a line-feed token, and a special
// character only as a token of its own; every line feed of `text` is
// counted. Returns the tokens.
std::vector<std::string> drainChecked(Tokenizer& tokenizer, const std::string& text, const TokenizerSettings& settings);

}  // namespace fuzz
