#include "fuzz/ReferenceCheck.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/Require.h"
#include "tests/support/ReferenceTokenizer.h"
#include "tokenizer_test/tokenizer.h"

namespace fuzz {

namespace {

constexpr int kCallsAfterTheEnd = 3;

std::int32_t bracesIn(const std::string& token) {
    return static_cast<std::int32_t>(std::count(token.begin(), token.end(), '{') -
                                     std::count(token.begin(), token.end(), '}'));
}

// A token that begins with a quote able to open a string is a quoted string:
// had a backslash kept that quote from opening, the backslash would lead the
// same token, unless it is special and so a token of its own. Only then can
// the tokens not tell.
bool canCountBraces(const TokenizerSettings& settings) {
    return !settings.isSpecial('\\');
}

bool isQuotedString(const std::string& token, const TokenizerSettings& settings) {
    return token.front() == '"' || (token.front() == '\'' && settings.expected().singleQuotes());
}

// Counting the tokens moves over them as taking them does.
void requireSameCount(const std::string& source, bool sourceIsFile, const TokenizerSettings& settings,
                      const Tokenizer& drained, std::size_t tokens) {
    Tokenizer counter(source, sourceIsFile);
    settings.applyTo(counter);
    require(counter.countTokens() == tokens, "counting gives as many tokens as taking them");
    require(counter.lineCount() == drained.lineCount(), "counting counts the same lines");
    require(counter.braceLevel() == drained.braceLevel(), "counting ends at the same brace level");
    require(counter.countTokens() == 0, "nothing is left to count after counting");
}

// A token as nextToken gave it, with the counters after it.
struct TakenToken {
    std::string text;
    std::int32_t lineCount = 0;
    std::int32_t braceLevel = 0;
};

// Taking the tokens in batches, by forEachToken stopped after each, gives
// the same tokens, with the counters where nextToken leaves them after the
// last one of each batch, or of `drained` at the end of the input. The
// batches' sizes change by turns, so that stops fall both inside and after
// the 32 bytes the fast path looks at together.
void requireSameBatches(const std::string& source, bool sourceIsFile, const TokenizerSettings& settings,
                        const std::vector<TakenToken>& taken, const Tokenizer& drained) {
    constexpr std::size_t kLimits[] = {1, 5, 40};
    Tokenizer batcher(source, sourceIsFile);
    settings.applyTo(batcher);
    std::size_t index = 0;
    for (std::size_t batch = 0;; ++batch) {
        const std::size_t limit = kLimits[batch % std::size(kLimits)];
        std::size_t count = 0;
        batcher.forEachToken([&](std::string_view token) {
            require(index < taken.size() && token == taken[index].text, "a batch gives the same tokens");
            ++index;
            return ++count < limit;
        });
        const bool atTheEnd = count < limit;
        const std::int32_t lineCount = atTheEnd ? drained.lineCount() : taken[index - 1].lineCount;
        const std::int32_t braceLevel = atTheEnd ? drained.braceLevel() : taken[index - 1].braceLevel;
        require(batcher.lineCount() == lineCount, "a batch counts the same lines");
        require(batcher.braceLevel() == braceLevel, "a batch leaves the same brace level");
        if (atTheEnd)
            break;
    }
    require(index == taken.size(), "the batches give every token");
    bool anyLeft = false;
    batcher.forEachToken([&](std::string_view) {
        anyLeft = true;
        return false;
    });
    require(!anyLeft, "nothing is left after the batches");
}

}  // namespace

void requireAgreement(const std::string& source, bool sourceIsFile, const TokenizerSettings& settings) {
    Tokenizer tokenizer(source, sourceIsFile);
    settings.applyTo(tokenizer);
    Tokenizer viewer(source, sourceIsFile);
    settings.applyTo(viewer);
    testsupport::ReferenceTokenizer reference(source, sourceIsFile);
    settings.applyTo(reference);
    const bool countBraces = canCountBraces(settings);
    std::int32_t braces = 0;
    std::size_t tokens = 0;
    std::vector<TakenToken> taken;
    for (int emptyCalls = 0; emptyCalls < kCallsAfterTheEnd;) {
        const std::string token = tokenizer.nextToken();
        require(token == reference.nextToken(), "the reference tokenizer gives the same token");
        require(tokenizer.lineCount() == reference.lineCount(), "the reference tokenizer counts the same lines");
        require(tokenizer.braceLevel() == reference.braceLevel(), "the reference tokenizer has the same brace level");
        require(viewer.nextTokenView() == token, "a view gives the same token");
        require(viewer.lineCount() == tokenizer.lineCount(), "a view counts the same lines");
        require(viewer.braceLevel() == tokenizer.braceLevel(), "a view leaves the same brace level");
        if (token.empty()) {
            ++emptyCalls;
        } else {
            ++tokens;
            taken.push_back(TakenToken{token, tokenizer.lineCount(), tokenizer.braceLevel()});
            if (!isQuotedString(token, settings))
                braces += bracesIn(token);
        }
        require(!countBraces || tokenizer.braceLevel() == braces, "the brace level counts the braces of the tokens");
    }
    requireSameCount(source, sourceIsFile, settings, tokenizer, tokens);
    requireSameBatches(source, sourceIsFile, settings, taken, tokenizer);
}

}  // namespace fuzz
