// Files that are not text: random bytes, NUL and 0xFF, and a line far
// longer than a block. They are bytes like any others: the tokenizer reads
// them to the real end.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

#include "tests/support/CaseName.h"
#include "tests/support/HardInputs.h"
#include "tests/support/TempDir.h"
#include "tests/support/TokenDrain.h"
#include "tokenizer_test/tokenizer.h"

namespace {

using Tokens = std::vector<std::string>;
using testsupport::drain;

struct BinaryCase {
    const char* name;
    std::string bytes;
    Tokens tokens;
};

class BinaryTokenizerTest : public ::testing::TestWithParam<BinaryCase> {};

TEST_P(BinaryTokenizerTest, FileGivesTheseTokens) {
    testsupport::TempDir dir;
    Tokenizer tokenizer(dir.write("binary.bin", GetParam().bytes).string(), true);
    EXPECT_EQ(drain(tokenizer), GetParam().tokens);
}

INSTANTIATE_TEST_SUITE_P(
    NotText, BinaryTokenizerTest,
    ::testing::Values(
        BinaryCase{"OnlyFF", "\xff\xff\xff", {"\xff\xff\xff"}},
        BinaryCase{"OnlyNul", std::string(3, '\0'), {std::string(3, '\0')}},
        BinaryCase{"FFThenText",
                   "\xff"
                   "a(b)",
                   {"\xff", "a", "(", "b", ")"}},
        BinaryCase{"HighBytesGroupWithPunctuation", "x\x80\xfe\xff+y", {"x", "\x80\xfe\xff+", "y"}},
        BinaryCase{"NulAndFFInAQuotedString", std::string("\"\0\xff\" z", 6), {std::string("\"\0\xff\"", 4), "z"}}),
    testsupport::caseName<BinaryCase>);

// A megabyte of noise: read to its end, every line feed counted, and the
// same tokens from the file as from the same bytes held in a string.
TEST(BinaryFileTest, RandomBytesReadToTheEndAsFromAString) {
    const std::string bytes = testsupport::randomBytes(1 << 20);
    testsupport::TempDir dir;
    Tokenizer fromFile(dir.write("noise.bin", bytes).string(), true);
    Tokenizer fromString(bytes, false);
    const Tokens tokens = drain(fromFile);
    EXPECT_EQ(tokens, drain(fromString));
    EXPECT_FALSE(tokens.empty());
    EXPECT_EQ(fromFile.lineCount(), std::count(bytes.begin(), bytes.end(), '\n'));
}

TEST(HugeLineTest, TokenizerGivesTheWholeLineAsOneToken) {
    testsupport::TempDir dir;
    const std::string path =
        dir.write("huge.txt", testsupport::hugeLine("", 'x', ";", testsupport::kHugeToken)).string();
    Tokenizer tokenizer(path, true);
    const std::string token = tokenizer.nextToken();
    EXPECT_EQ(token.size(), testsupport::kHugeToken - 1);
    EXPECT_EQ(token.find_first_not_of('x'), std::string::npos);
    EXPECT_EQ(tokenizer.nextToken(), ";");
    EXPECT_EQ(tokenizer.nextToken(), "");
}

}  // namespace
