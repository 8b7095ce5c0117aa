/*
 * Decodes a tokenizer setup from fuzz input, replays it on any target with the same setters, and
 * checks a tokenizer's whole output against it. The settings replay themselves on their own model
 * at construction, and that model then tells the token checks which bytes are special. Draining
 * needs a tokenizer over the same text with the same settings already applied.
 */
#include "fuzz/TokenizerCase.h"

#include <algorithm>
#include <cctype>

#include "fuzz/Require.h"
#include "tests/support/ReferenceTokenizer.h"
#include "tokenizer_test/tokenizer.h"

namespace fuzz {

namespace {

const std::string kBaseSet = "()[]{};.\n";
const std::string kModeOneExtras = "<>!";
constexpr std::size_t kMaxQuoteSettings = 3;
constexpr std::size_t kMaxSpecialChars = 12;
constexpr int kCallsAfterTheEnd = 3;

// The last enumerator doubles as the number of choices, 4, so it must stay last.
enum SpecialChoice { kBaseSetUntouched, kModeOne, kOtherMode, kOwnChars, kSpecialChoices };

bool isWhitespace(char c) {
    return std::isspace(static_cast<unsigned char>(c)) != 0;
}

bool isQuote(char c) {
    return c == '"' || c == '\'';
}

// Matches greedily: for "ac" in "abc", next goes 1, 1, 2 and reaches the size, while "ca" stops at
// 1. An empty part matches.
bool isSubsequence(const std::string& part, const std::string& whole) {
    std::size_t next = 0;
    for (const char c : whole) {
        // Without the bound, a zero byte in whole would match the string's terminator and push
        // next past the size.
        if (next < part.size() && part[next] == c)
            ++next;
    }
    return next == part.size();
}

// The token must not be empty because front() is called on it; the drain loop's condition ensures
// that.
void checkToken(const std::string& token, const TokenizerSettings& settings) {
    if (isQuote(token.front()) || token == "\n")
        return;
    require(std::none_of(token.begin(), token.end(), isWhitespace), "only quoted strings hold whitespace");
    const bool holdsSpecial = std::any_of(token.begin(), token.end(), [&](char c) { return settings.isSpecial(c); });
    require(!holdsSpecial || token.size() == 1, "a special character is a token of its own");
}

}  // namespace

SpecialSetModel::SpecialSetModel() {
    use(kBaseSet);
}

void SpecialSetModel::setSpecialMode(std::int32_t mode) {
    use(mode == 1 ? kModeOneExtras + kBaseSet : kBaseSet);
}

void SpecialSetModel::setSpecialChars(const std::string& chars) {
    use(chars);
}

void SpecialSetModel::setSingleQuotes(bool on) {
    singleQuotes_ = on;
    special_['\''] = !on;
}

void SpecialSetModel::applyTo(Tokenizer& tokenizer) const {
    std::string chars;
    for (std::size_t c = 0; c < special_.size(); ++c) {
        if (special_[c])
            chars += static_cast<char>(c);
    }
    // The flag first: setting it changes the set, which is then replaced.
    tokenizer.setSingleQuotes(singleQuotes_);
    tokenizer.setSpecialChars(chars);
}

void SpecialSetModel::use(const std::string& chars) {
    special_.fill(false);
    for (const char c : chars)
        special_[static_cast<unsigned char>(c)] = true;
}

// Members initialise in declaration order, so reordering them in the class changes what a given
// input decodes to. The signed cast makes a byte of 255 mode -1.
TokenizerSettings::TokenizerSettings(FuzzInput& input)
    : specialChoice_(static_cast<int>(input.choice(kSpecialChoices))),
      specialMode_(static_cast<std::int8_t>(input.byte())),
      specialChars_(input.text(kMaxSpecialChars)),
      quotesFirst_(input.choice(2) == 1) {
    for (std::size_t count = input.choice(kMaxQuoteSettings + 1); count > 0; --count)
        quoteSettings_.push_back(input.choice(2) == 1);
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
    // The order shows when the own characters include an apostrophe and the last quote setting is
    // on: applied first, that setting is overwritten and the apostrophe ends up special; applied
    // last, it is not.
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
    default: break;
    }
}

template <typename Target>
void TokenizerSettings::applyQuoteSettings(Target& target) const {
    for (const bool on : quoteSettings_)
        target.setSingleQuotes(on);
}

std::vector<std::string> drainChecked(Tokenizer& tokenizer, const std::string& text,
                                      const TokenizerSettings& settings) {
    std::vector<std::string> tokens;
    std::string joined;
    for (std::string token = tokenizer.nextToken(); !token.empty(); token = tokenizer.nextToken()) {
        // Checked before the token is added, so a two-byte text fails at its third token, and an
        // empty text at its first.
        require(tokens.size() < text.size(), "every token takes at least one byte");
        checkToken(token, settings);
        joined += token;
        tokens.push_back(token);
    }
    for (int call = 0; call < kCallsAfterTheEnd; ++call)
        require(tokenizer.nextToken().empty(), "the end stays the end");
    require(isSubsequence(joined, text), "the joined tokens are a subsequence of the input");
    // Counts line feeds inside quoted strings too, and compares only after the drain has reached
    // the end.
    const auto lineFeeds = std::count(text.begin(), text.end(), '\n');
    require(tokenizer.lineCount() == lineFeeds, "every line feed is counted");
    return tokens;
}

}  // namespace fuzz
