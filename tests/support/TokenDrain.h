#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "tokenizer_test/tokenizer.h"

namespace testsupport {

// How a test takes each token: as a string of its own (nextToken), as a view
// of the tokenizer's bytes (nextTokenView), by turns, first a view, or as
// views handed over in batches (forEachToken, stopped after each batch).
enum class TokenWay { kString, kView, kByTurns, kBatches };

inline const TokenWay kTokenWays[] = {TokenWay::kString, TokenWay::kView, TokenWay::kByTurns, TokenWay::kBatches};

// The most tokens a batch takes, by turns: a stop after one token or a few
// falls inside the 32 bytes the fast path looks at together, one after 40
// past them.
inline constexpr std::size_t kBatchLimits[] = {1, 5, 40};

inline const char* nameOf(TokenWay way) {
    switch (way) {
    case TokenWay::kString: return "nextToken";
    case TokenWay::kView: return "nextTokenView";
    case TokenWay::kByTurns: return "nextTokenView and nextToken by turns";
    case TokenWay::kBatches: return "forEachToken";
    }
    return "";
}

// A batch of tokens, copied before the call ends the views' life, and
// whether the tokenizer went on to the end of its input: it then took fewer
// than it was allowed.
struct Batch {
    std::vector<std::string> tokens;
    bool reachedEnd = false;
};

// Batch `index` (counted from 0) of `tokenizer`'s tokens. Each view must
// allow its promised reading past it, which the address sanitizer checks.
inline Batch takeBatch(Tokenizer& tokenizer, std::size_t index) {
    const std::size_t limit = kBatchLimits[index % std::size(kBatchLimits)];
    Batch batch;
    tokenizer.forEachToken([&](std::string_view token) {
        EXPECT_FALSE(token.empty()) << "an empty token in batch " << index;
        const volatile char lastReadable = token.data()[Tokenizer::kReadableAfterView - 1];
        static_cast<void>(lastReadable);
        batch.tokens.emplace_back(token);
        return batch.tokens.size() < limit;
    });
    batch.reachedEnd = batch.tokens.size() < limit;
    return batch;
}

// Token `index` (counted from 0) of `tokenizer`, taken `way` (any but in
// batches); a view is copied before the next call can end its life.
inline std::string takeToken(Tokenizer& tokenizer, TokenWay way, std::size_t index) {
    const bool view = way == TokenWay::kView || (way == TokenWay::kByTurns && index % 2 == 0);
    return view ? std::string(tokenizer.nextTokenView()) : tokenizer.nextToken();
}

// Every token of `tokenizer` up to the end, which must then hold on further
// calls. Header-only: the programs that use it link the tokenizer.
inline std::vector<std::string> drain(Tokenizer& tokenizer, TokenWay way = TokenWay::kString) {
    std::vector<std::string> tokens;
    if (way == TokenWay::kBatches) {
        for (std::size_t index = 0;; ++index) {
            const Batch batch = takeBatch(tokenizer, index);
            tokens.insert(tokens.end(), batch.tokens.begin(), batch.tokens.end());
            if (batch.reachedEnd)
                break;
        }
        for (std::size_t again = 0; again < 3; ++again)
            EXPECT_TRUE(takeBatch(tokenizer, again).tokens.empty()) << "after the end, call " << again;
        return tokens;
    }
    for (std::string token = takeToken(tokenizer, way, 0); !token.empty();
         token = takeToken(tokenizer, way, tokens.size())) {
        tokens.push_back(token);
    }
    for (int again = 0; again < 3; ++again)
        EXPECT_EQ(takeToken(tokenizer, way, tokens.size() + static_cast<std::size_t>(again)), "")
            << "after the end, call " << again;
    return tokens;
}

}  // namespace testsupport
