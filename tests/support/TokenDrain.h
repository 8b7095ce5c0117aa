#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tokenizer_test/tokenizer.h"

namespace testsupport {

// Every token of `tokenizer` up to the end, which must then hold on further
// calls. Header-only: the programs that use it link the tokenizer.
inline std::vector<std::string> drain(Tokenizer& tokenizer) {
    std::vector<std::string> tokens;
    for (std::string token = tokenizer.nextToken(); !token.empty(); token = tokenizer.nextToken())
        tokens.push_back(token);
    for (int again = 0; again < 3; ++again)
        EXPECT_EQ(tokenizer.nextToken(), "") << "after the end, call " << again;
    return tokens;
}

}  // namespace testsupport
