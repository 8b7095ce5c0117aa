// The tokenize program's other sources, run as a user would: standard input
// ("-"), a pipe into it, and a FIFO named as the file.

#include <gtest/gtest.h>

#include <string>

#include "tests/support/Artifacts.h"
#include "tests/support/Process.h"
#include "tests/support/TempDir.h"

namespace {

using testsupport::shellQuote;
using testsupport::textModeOutput;

// Builds shell command lines around the quoted program path, so that the text reaches tokenize by
// redirection, by a pipe or through a FIFO, and compares exit code and output with what is
// expected. The text to redirect is first written to a file in the fixture's temporary directory,
// whose path comes back already quoted for runProcess. Tests that call runProgram pass plain,
// unquoted arguments instead.
const std::string kTokenize = shellQuote(testsupport::artifacts::kTokenize);

class TokenizeInputTest : public ::testing::Test {
protected:
    std::string sourceFile(const std::string& content) { return shellQuote(dir.write("source.c", content).string()); }

    testsupport::TempDir dir;
};

TEST_F(TokenizeInputTest, DashReadsStandardInputLikeAFile) {
    // In the second case CR LF becomes one line feed token, printed as a backslash and an n; the
    // comment takes its own line feed with it, and the lone CR inside the quotes stays and is
    // printed as \r.
    const struct {
        std::string options;
        std::string text;
        std::string out;
    } cases[] = {
        {"-", "f(a, b);", "f\n(\na\n,\nb\n)\n;\n"},
        {"-", "x = 1;\r\n// done\r\n\"a\rb\"", "x\n=\n1\n;\n\\n\n\"a\\rb\"\n"},
        {"--count -", "x = 1;\n// done\n\"a b\"\n", "7\n"},
        {"- --count", "", "0\n"},
    };
    for (const auto& c : cases) {
        const auto result = testsupport::runProcess(kTokenize + " " + c.options + " < " + sourceFile(c.text));
        EXPECT_EQ(result.exitCode, 0) << c.options << ": " << result.err;
        EXPECT_EQ(result.out, textModeOutput(c.out)) << c.options << " on " << c.text;
        EXPECT_EQ(result.err, "") << c.options;
    }
}

// Many blocks' worth through standard input give the count the file gives.
TEST_F(TokenizeInputTest, StandardInputIsReadToItsEnd) {
    std::string text;
    // Each line gives seven tokens: the name, the equals sign, the quoted string, the semicolon,
    // two braces and the line feed. The comment gives none.
    for (int i = 0; text.size() < 3'000'000; ++i)
        text += "line" + std::to_string(i) + " = \"s\"; /* c */ { }\r\n";
    const std::string file = dir.write("source.c", text).string();
    const auto fromFile = testsupport::runProgram(testsupport::artifacts::kTokenize, {"--count", file});
    const auto fromInput = testsupport::runProcess(kTokenize + " --count - < " + shellQuote(file));
    ASSERT_EQ(fromFile.exitCode, 0) << fromFile.err;
    // Two counts of 0 would agree as well, so the yardstick itself must be more than nothing.
    EXPECT_NE(fromFile.out, textModeOutput("0\n"));
    EXPECT_EQ(fromInput.exitCode, 0) << fromInput.err;
    EXPECT_EQ(fromInput.out, fromFile.out);
}

TEST_F(TokenizeInputTest, ReadsAPipe) {
    // A shell pipeline ends with the status of its last command, so a failure of the first
    // tokenize shows in the count, not in the exit code.
    const auto result = testsupport::runProcess(kTokenize + " -e " + shellQuote("int main() { return 0; }") + " | " +
                                                kTokenize + " --count -");
    EXPECT_EQ(result.exitCode, 0) << result.err;
    // Nine tokens, each on its line; the line feeds are tokens now.
    EXPECT_EQ(result.out, textModeOutput("18\n"));
}

TEST_F(TokenizeInputTest, HelpGoesToStandardOutput) {
    for (const char* option : {"--help", "-h"}) {
        const auto result = testsupport::runProgram(testsupport::artifacts::kTokenize, {option});
        EXPECT_EQ(result.exitCode, 0) << option;
        EXPECT_EQ(result.out.rfind("usage: tokenize", 0), 0u) << option;
        EXPECT_NE(result.out.find(textModeOutput("tokenize [--count] -\n")), std::string::npos) << option;
        EXPECT_EQ(result.err, "") << option;
    }
}

// A FIFO, and a pipe reached through its path, named as the file.
TEST_F(TokenizeInputTest, FifoOrPipeGivenAsTheFileIsReadLikeAFile) {
#if defined(_WIN32)
    GTEST_SKIP() << "Windows has no FIFOs and no paths of pipes";
#else
    const std::string fifo = shellQuote((dir.path() / "fifo").string());
    const std::string text = "printf 'a b\\r\\nc'";
    // Opening a FIFO waits for the other end, so the writer runs in the background; in the
    // foreground it would block and tokenize would not start.
    const std::string commands[] = {
        "mkfifo " + fifo + " && { " + text + " > " + fifo + " & " + kTokenize + " " + fifo + "; }",
        text + " | " + kTokenize + " /dev/stdin",
    };
    for (const std::string& command : commands) {
        const auto result = testsupport::runProcess(command);
        EXPECT_EQ(result.exitCode, 0) << command << ": " << result.err;
        EXPECT_EQ(result.out, "a\nb\n\\n\nc\n") << command;
        EXPECT_EQ(result.err, "") << command;
    }
#endif
}

}  // namespace
