#pragma once

#include <string>

#include "fuzz/TokenizerSettings.h"

namespace fuzz {

// Takes every token of a tokenizer and of the reference tokenizer, both over
// `source` and set up by `settings`, and requires that after every token
// they agree on it, on the line count and on the brace level, and that the
// brace level is the braces counted in the tokens so far outside quoted
// strings; the same for a third tokenizer taking views of its tokens.
void requireAgreement(const std::string& source, bool sourceIsFile, const TokenizerSettings& settings);

}  // namespace fuzz
