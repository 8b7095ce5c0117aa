#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/FuzzInput.h"

class Tokenizer;

namespace testsupport {
class ReferenceTokenizer;
}

namespace fuzz {

// The special set that the setting calls leave, worked out on its own: it
// takes the same calls as a tokenizer.
class SpecialSetModel {
public:
    SpecialSetModel();

    void setSpecialMode(std::int32_t mode);
    void setSpecialChars(const std::string& chars);
    void setSingleQuotes(bool on);

    bool isSpecial(char c) const { return special_[static_cast<unsigned char>(c)]; }
    bool singleQuotes() const { return singleQuotes_; }
    // Sets `tokenizer` up directly with the flag and set worked out here.
    void applyTo(Tokenizer& tokenizer) const;

private:
    void use(const std::string& chars);

    std::array<bool, 256> special_{};
    bool singleQuotes_ = true;
};

// One way of setting up a tokenizer, decoded from the fuzzer's bytes: a
// special set (the base set, mode 1, another mode, or a set of the input's
// own) and a sequence of single-quote settings, applied in either order.
class TokenizerSettings {
public:
    explicit TokenizerSettings(FuzzInput& input);

    void applyTo(Tokenizer& tokenizer) const;
    void applyTo(testsupport::ReferenceTokenizer& reference) const;
    bool isSpecial(char c) const { return expected_.isSpecial(c); }
    const SpecialSetModel& expected() const { return expected_; }

private:
    template <typename Target>
    void apply(Target& target) const;
    template <typename Target>
    void applySpecialSet(Target& target) const;
    template <typename Target>
    void applyQuoteSettings(Target& target) const;

    int specialChoice_;
    std::int32_t specialMode_;
    std::string specialChars_;
    std::vector<bool> quoteSettings_;
    bool quotesFirst_;
    SpecialSetModel expected_;
};

// Takes every token of `tokenizer`, set up by `settings` over `text`, and
// checks what must hold for any input: the tokenizer reaches the empty token
// within one call per byte and returns it on every later call; the joined
// tokens are a subsequence of `text`; outside quoted strings a token holds
// no whitespace but the line feed of a line-feed token, and a special
// character only as a token of its own; every line feed of `text` is
// counted. Returns the tokens.
std::vector<std::string> drainChecked(Tokenizer& tokenizer, const std::string& text, const TokenizerSettings& settings);

}  // namespace fuzz
