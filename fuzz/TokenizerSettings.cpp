/*
 * Turns fuzz input into a fixed list of setter calls and replays it unchanged on a tokenizer, a
 * reference tokenizer or the internal model, so that all three can be compared.
 */
#include "fuzz/TokenizerSettings.h"

#include "tests/support/ReferenceTokenizer.h"
#include "tokenizer_test/tokenizer.h"

namespace fuzz {

namespace {

constexpr std::size_t kMaxQuoteSettings = 3;
constexpr std::size_t kMaxSpecialChars = 12;

enum SpecialChoice { kBaseSetUntouched, kModeOne, kOtherMode, kOwnChars, kSpecialChoices };

}  // namespace

TokenizerSettings::TokenizerSettings(FuzzInput& input)
    : specialChoice_(static_cast<int>(input.choice(kSpecialChoices))),
      specialMode_(static_cast<std::int8_t>(input.byte())),
      specialChars_(input.text(kMaxSpecialChars)),
      quotesFirst_(input.choice(2) == 1) {
    // Draws the count first, 0 to 3, then one on or off value for each setting.
    for (std::size_t count = input.choice(kMaxQuoteSettings + 1); count > 0; --count)
        quoteSettings_.push_back(input.choice(2) == 1);
    // Comes last because the replay reads every field drawn above, and expected_ still holds its
    // initial state here.
    apply(expected_);
}

void TokenizerSettings::applyTo(Tokenizer& tokenizer) const {
    apply(tokenizer);
}

void TokenizerSettings::applyTo(testsupport::ReferenceTokenizer& reference) const {
    apply(reference);
}

template <typename Target>
void TokenizerSettings::apply(Target& target) const {
    if (quotesFirst_) {
        applyQuoteSettings(target);
        applySpecialSet(target);
    } else {
        applySpecialSet(target);
        applyQuoteSettings(target);
    }
}

template <typename Target>
void TokenizerSettings::applySpecialSet(Target& target) const {
    switch (specialChoice_) {
    case kModeOne: target.setSpecialMode(1); break;
    case kOtherMode: target.setSpecialMode(specialMode_); break;
    case kOwnChars: target.setSpecialChars(specialChars_); break;
    // The untouched choice makes no call, so the target keeps the set it started with.
    default: break;
    }
}

template <typename Target>
void TokenizerSettings::applyQuoteSettings(Target& target) const {
    // Repeated settings are replayed one by one, not reduced to the last, so a target also goes
    // through the intermediate changes.
    for (const bool on : quoteSettings_)
        target.setSingleQuotes(on);
}

}  // namespace fuzz
