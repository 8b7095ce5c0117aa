// Files that are not text: random bytes, NUL and 0xFF. They are bytes like
// any others: the tokenizer reads them to the real end, the scanner finds
// only what its line rules give, the analysis goes on.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <random>
#include <string>
#include <vector>

#include "rootline/IncludeScanner.h"
#include "tests/hardening/Programs.h"
#include "tests/support/CaseName.h"
#include "tests/support/TokenDrain.h"
#include "tokenizer_test/tokenizer.h"

namespace {

using Tokens = std::vector<std::string>;

// Random bytes without those that would start an include line or a text
// mode line end, nor Ctrl-Z, at which Windows's text mode ends a file, so
// that what a reader makes of them is known on every platform.
std::string randomBytes(std::size_t size) {
    std::mt19937 generator(20240611);
    std::uniform_int_distribution<int> byte(0, 255);
    std::string bytes;
    while (bytes.size() < size) {
        const char c = static_cast<char>(byte(generator));
        if (c != '#' && c != '\r' && c != '\x1a')
            bytes += c;
    }
    return bytes;
}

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
    const std::string bytes = randomBytes(1 << 20);
    testsupport::TempDir dir;
    Tokenizer fromFile(dir.write("noise.bin", bytes).string(), true);
    Tokenizer fromString(bytes, false);
    const Tokens tokens = drain(fromFile);
    EXPECT_EQ(tokens, drain(fromString));
    EXPECT_FALSE(tokens.empty());
    EXPECT_EQ(fromFile.lineCount(), std::count(bytes.begin(), bytes.end(), '\n'));
}

TEST(BinaryFileTest, ScannerFindsOnlyTheIncludeAmongTheNoise) {
    const std::string name("\xff\0name", 6);
    testsupport::TempDir dir;
    const std::string noise = randomBytes(std::size_t{64} * 1024);
    const std::string path = dir.write("noise.h", noise + "\n#include \"" + name + ".h\"\n" + noise).string();
    std::vector<std::string> includes;
    scanIncludes(includes, path, "noise");
    EXPECT_EQ(includes, std::vector<std::string>{name});
}

TEST(BinaryFileTest, AnalyzeProgramTakesBinaryPackagesForPackagesWithoutIncludes) {
    testsupport::TempDir dir;
    dir.write("blob.h", randomBytes(4096));
    dir.write("blob.cpp", std::string("\0\xff\0", 3));
    const testsupport::ProcessResult result = hardening::runAnalyze(dir.path().string());
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.out, "roots:\n  blob\ncycle roots:\ndirect dependencies of blob:\ndependencies of blob:\n");
    EXPECT_EQ(result.err, "");
}

}  // namespace
