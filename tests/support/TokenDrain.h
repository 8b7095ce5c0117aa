#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

#include "tokenizer_test/tokenizer.h"

namespace testsupport {

// How a test takes each token: as a string of its own (nextToken), as a view
// of the tokenizer's bytes (nextTokenView), or by turns, first a view.
enum class TokenWay { kString, kView, kByTurns };

inline const TokenWay kTokenWays[] = {TokenWay::kString, TokenWay::kView, TokenWay::kByTurns};

inline const char* nameOf(TokenWay way) {
    switch (way) {
    case TokenWay::kString: return "nextToken";
    case TokenWay::kView: return "nextTokenView";
    case TokenWay::kByTurns: return "nextTokenView and nextToken by turns";
    }
    return "";
}

// Token `index` (counted from 0) of `tokenizer`, taken `way`; a view is
// copied before the next call can end its life.
inline std::string takeToken(Tokenizer& tokenizer, TokenWay way, std::size_t index) {
    const bool view = way == TokenWay::kView || (way == TokenWay::kByTurns && index % 2 == 0);
    return view ? std::string(tokenizer.nextTokenView()) : tokenizer.nextToken();
}

// Every token of `tokenizer` up to the end, which must then hold on further
// calls. Header-only: the programs that use it link the tokenizer.
inline std::vector<std::string> drain(Tokenizer& tokenizer, TokenWay way = TokenWay::kString) {
    std::vector<std::string> tokens;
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
