#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "tokenizer_test/tokenizer.h"

namespace testsupport {

// How a test takes each token: as a string of its own (nextToken), as a view
// of the tokenizer's bytes (nextTokenView), by turns, first a view, or as
// views in batches (nextTokenViews).
enum class TokenWay { kString, kView, kByTurns, kBatches };

inline const TokenWay kTokenWays[] = {TokenWay::kString, TokenWay::kView, TokenWay::kByTurns, TokenWay::kBatches};

// Room for a stretch of one block and then some, so that batches end both
// where the text stops them and where the room does.
constexpr std::size_t kBatchCapacity = 40;

inline const char* nameOf(TokenWay way) {
    switch (way) {
    case TokenWay::kString: return "nextToken";
    case TokenWay::kView: return "nextTokenView";
    case TokenWay::kByTurns: return "nextTokenView and nextToken by turns";
    case TokenWay::kBatches: return "nextTokenViews";
    }
    return "";
}

// The next batch of `tokenizer`'s tokens, copied before the next call can
// end the views' life.
inline std::vector<std::string> takeBatch(Tokenizer& tokenizer) {
    std::string_view views[kBatchCapacity];
    const std::size_t count = tokenizer.nextTokenViews(views, kBatchCapacity);
    EXPECT_LE(count, kBatchCapacity);
    return std::vector<std::string>(views, views + std::min(count, kBatchCapacity));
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
        for (std::vector<std::string> batch = takeBatch(tokenizer); !batch.empty(); batch = takeBatch(tokenizer))
            tokens.insert(tokens.end(), batch.begin(), batch.end());
        for (int again = 0; again < 3; ++again)
            EXPECT_TRUE(takeBatch(tokenizer).empty()) << "after the end, call " << again;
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
