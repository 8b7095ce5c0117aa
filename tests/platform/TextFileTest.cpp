/*
 * Checks that TextFile turns CR LF into LF and leaves other bytes alone, and that LineReader
 * splits the result into lines. Each test writes exact bytes to a temporary directory, and two
 * helpers drain a reader until it delivers nothing more, so whole contents are compared. The same
 * helpers give an empty result for a path that can't be opened.
 */
#include "platform/TextFile.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/LineReader.h"
#include "tests/support/CaseName.h"
#include "tests/support/TempDir.h"

namespace {

using testsupport::TempDir;

// Everything a TextFile delivers, read through a buffer of `capacity` bytes.
std::string readAll(const std::string& path, std::size_t capacity) {
    platform::TextFile file(path);
    std::string text;
    std::vector<char> buffer(capacity);
    // A read of 0 bytes ends the loop, so capacity must be at least 1. Only the first got bytes of
    // the buffer are appended, since a block may come back short.
    for (std::size_t got; (got = file.read(buffer.data(), buffer.size())) > 0;)
        text.append(buffer.data(), got);
    return text;
}

std::vector<std::string> readLines(const std::string& path) {
    platform::LineReader reader(path);
    std::vector<std::string> lines;
    for (std::string line; reader.next(line);)
        lines.push_back(line);
    return lines;
}

struct TextModeCase {
    const char* name;
    std::string bytes;
    std::string text;
};

class TextModeTest : public ::testing::TestWithParam<TextModeCase> {};

TEST_P(TextModeTest, DeliversTextModeBytesWhateverTheBufferSize) {
    const TempDir dir;
    const std::string path = dir.write("f.txt", GetParam().bytes).string();
    // A buffer of one or two bytes puts every CR at a block boundary.
    for (const std::size_t capacity : {1u, 2u, 3u, 7u, 65536u})
        EXPECT_EQ(readAll(path, capacity), GetParam().text) << "buffer of " << capacity;
}

// Only a CR directly before an LF is dropped: "a\r\r\nb" keeps its first CR and gives "a\r\nb",
// and a CR at the end of the file stays. The binary case passes its length, 4, because the leading
// NUL would otherwise end the string at once.
INSTANTIATE_TEST_SUITE_P(
    LineEnds, TextModeTest,
    ::testing::Values(TextModeCase{"crlf", "a\r\nb\r\n", "a\nb\n"}, TextModeCase{"lf", "a\nb\n", "a\nb\n"},
                      TextModeCase{"loneCr", "a\rb\r", "a\rb\r"}, TextModeCase{"crCrLf", "a\r\r\nb", "a\r\nb"},
                      TextModeCase{"crLfCrLf", "\r\n\r\n", "\n\n"}, TextModeCase{"lfCr", "\n\r", "\n\r"},
                      TextModeCase{"noLineEnd", "last", "last"}, TextModeCase{"empty", "", ""},
                      TextModeCase{"binary", std::string("\0\xff\x80\r", 4), std::string("\0\xff\x80\r", 4)}),
    testsupport::caseName<TextModeCase>);

TEST(TextFileTest, BackslashesAreSeparators) {
    const TempDir dir;
    dir.write("sub/inner.txt", "x\r\n");
    // Where a backslash is an ordinary file name character, this path opens only if TextFile
    // converts it.
    const std::string windowsPath = dir.path().string() + "\\sub\\inner.txt";
    EXPECT_TRUE(platform::TextFile(windowsPath).isOpen());
    EXPECT_EQ(readAll(windowsPath, 64), "x\n");
}

TEST(TextFileTest, MissingFileAndDirectoryCannotBeOpened) {
    const TempDir dir;
    // The directory is a case of its own because on POSIX systems fopen can succeed on one for
    // reading, with the failure coming only at the first read.
    for (const std::string& path : {(dir.path() / "absent.txt").string(), dir.path().string()}) {
        platform::TextFile file(path);
        EXPECT_FALSE(file.isOpen()) << path;
        char buffer[8];
        EXPECT_EQ(file.read(buffer, sizeof buffer), 0u) << path;
        EXPECT_FALSE(platform::LineReader(path).isOpen()) << path;
        EXPECT_TRUE(readLines(path).empty()) << path;
    }
}

// A final LF starts no further line, so "\n" is one empty line and "" is none, while a last line
// without LF still counts. A lone CR stays inside its line.
TEST(LineReaderTest, SplitsAtLineFeedsLikeGetline) {
    const TempDir dir;
    const struct {
        std::string bytes;
        std::vector<std::string> lines;
    } cases[] = {
        {"", {}},
        {"\n", {""}},
        {"a\r\nb\r\n", {"a", "b"}},
        {"a\n\nb", {"a", "", "b"}},
        {"cr\ronly\r", {"cr\ronly\r"}},
        {"  spaced  \n", {"  spaced  "}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(readLines(dir.write("f.txt", c.bytes).string()), c.lines) << c.bytes;
}

TEST(LineReaderTest, LinesLongerThanItsBuffer) {
    const TempDir dir;
    const std::string longLine(200000, 'x');
    // The first line ends in CR LF and the second at the end of the file, so both ways of
    // finishing a long line are covered.
    const auto lines = readLines(dir.write("long.txt", longLine + "\r\n" + longLine).string());
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], longLine);
    EXPECT_EQ(lines[1], longLine);
}

}  // namespace
