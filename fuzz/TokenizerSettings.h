#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/FuzzInput.h"
#include "fuzz/TokenCharSetModel.h"

class Tokenizer;

namespace testsupport {
class ReferenceTokenizer;
}

namespace fuzz {

// One way of setting up a tokenizer, decoded from the fuzzer's bytes: a
// special set (the base set, mode 1, another mode, or a set of the input's
// own) and a sequence of single-quote settings, applied in either order.
class TokenizerSettings {
public:
    explicit TokenizerSettings(FuzzInput& input);

    void applyTo(Tokenizer& tokenizer) const;
    void applyTo(testsupport::ReferenceTokenizer& reference) const;
    bool isSpecial(char c) const { return expected_.isSpecial(c); }
    const TokenCharSetModel& expected() const { return expected_; }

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
    TokenCharSetModel expected_;
};

}  // namespace fuzz
