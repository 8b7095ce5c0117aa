// Runs the built tokenize program as a user would.

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/Artifacts.h"
#include "tests/support/HelpLayout.h"
#include "tests/support/Process.h"
#include "tests/support/TempDir.h"

namespace {

using testsupport::textModeOutput;
using Arguments = std::vector<std::string>;
using testsupport::joined;

// The arguments go over as a list of separate strings, without the program's own path and without
// the shell quoting that a command line would need; the result keeps exit code, standard output
// and standard error apart.
testsupport::ProcessResult tokenize(const Arguments& arguments) {
    return testsupport::runProgram(testsupport::artifacts::kTokenize, arguments);
}

class TokenizeToolTest : public ::testing::Test {
protected:
    // Each call writes the same name, source.c, so a test that needs two files at once must give
    // the second another name, as the full-device test does with long.c.
    std::string sourceFile(const std::string& content) { return dir.write("source.c", content).string(); }

    // GoogleTest builds a new fixture object for each test, so tests share no files through this
    // member.
    testsupport::TempDir dir;
};

// Text with line feeds, quotes and control bytes goes through a file: no
// shell passes all of them on unchanged.
TEST_F(TokenizeToolTest, PrintsOneEscapedTokenALine) {
    // In the third case the quoted string holds a real tab and a backslash followed by n: the tab
    // comes out as \t, the backslash doubled, so the two stay distinguishable. In the CR LF case
    // only the first line end gives a token; the comment takes its own line end with it.
    const struct {
        std::string text;
        std::string out;
    } cases[] = {
        {"f(a, b);", "f\n(\na\n,\nb\n)\n;\n"},
        {"a\nb", "a\n\\n\nb\n"},
        {"s = \"x\ty\\n\";", "s\n=\n\"x\\ty\\\\n\"\n;\n"},
        {"a /* gone */ \x01\x7f", "a\n\\x01\\x7f\n"},
        {"x = 1;\r\n// done\r\n", "x\n=\n1\n;\n\\n\n"},
        {"it's", "it\n's\n"},
        {"\"a\rb\vc\fd\"", "\"a\\rb\\vc\\fd\"\n"},
        {"", ""},
    };
    for (const auto& c : cases) {
        const auto result = tokenize({sourceFile(c.text)});
        EXPECT_EQ(result.exitCode, 0) << c.text << ": " << result.err;
        // A line feed token is printed as a backslash and an n, so it fills one output line like
        // any other token and never shows up as an empty line.
        EXPECT_EQ(result.out, textModeOutput(c.out)) << c.text;
        EXPECT_EQ(result.err, "") << c.text;
    }
}

TEST_F(TokenizeToolTest, TokenizesTextGivenOnTheCommandLine) {
    // The text holds int, main, two parentheses, two braces, return, 0 and a semicolon, hence the
    // 9. The last case puts --count after the text, which pins that the order of options does not
    // matter.
    const struct {
        Arguments options;
        std::string out;
    } cases[] = {
        {{"-e", "int main() { return 0; }"}, "int\nmain\n(\n)\n{\nreturn\n0\n;\n}\n"},
        {{"--count", "-e", "int main() { return 0; }"}, "9\n"},
        {{"-e", "a", "--count"}, "1\n"},
    };
    for (const auto& c : cases) {
        const auto result = tokenize(c.options);
        EXPECT_EQ(result.exitCode, 0) << joined(c.options) << ": " << result.err;
        EXPECT_EQ(result.out, textModeOutput(c.out)) << joined(c.options);
    }
}

TEST_F(TokenizeToolTest, CountsTheTokensOfAFile) {
    // The seven are x, =, 1, the semicolon, the first line feed, the quoted string as a single
    // token, and the final line feed; the comment line adds none.
    const auto result = tokenize({"--count", sourceFile("x = 1;\n// done\n\"a b\"\n")});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out, textModeOutput("7\n"));
}

TEST_F(TokenizeToolTest, UnopenableFileExitsTwoWithAMessage) {
    // The path lies in the fresh directory and is never created, so the open fails because the
    // file is missing.
    const std::string path = (dir.path() / "absent.c").string();
    const auto result = tokenize({path});
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, textModeOutput("tokenize: cannot open " + path + ": No such file or directory\n"));
}

TEST_F(TokenizeToolTest, WrongArgumentsExitTwoWithOneLineNamingTheFault) {
    // With "a" and "b" the first is taken as FILE, so the message names the second. In the last
    // case --version is refused although --count comes before it.
    const std::pair<Arguments, std::string> cases[] = {{{"-e"}, "-e needs a value"},
                                                       {{"--bogus", "x"}, "unknown argument --bogus"},
                                                       {{"a", "b"}, "unknown argument b"},
                                                       {{"-e", "x", "y"}, "-e and FILE cannot be given together"},
                                                       {{"--help", "x"}, "--help takes no other argument"},
                                                       {{"--version", "x"}, "--version takes no other argument"},
                                                       {{"--count", "--version"}, "--version takes no other argument"}};
    for (const auto& [arguments, sentence] : cases) {
        const auto result = tokenize(arguments);
        EXPECT_EQ(result.exitCode, 2) << joined(arguments);
        EXPECT_EQ(result.out, "") << joined(arguments);
        // Comparing the whole of standard error also proves that nothing follows the one line,
        // such as a usage text.
        EXPECT_EQ(result.err, textModeOutput("tokenize: " + sentence + " (see tokenize --help)\n"))
            << joined(arguments);
    }
}

TEST_F(TokenizeToolTest, HelpFitsEightyColumns) {
    const auto result = tokenize({"--help"});
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.out.rfind("usage: tokenize", 0), 0u) << result.out;
    std::istringstream lines(result.out);
    // getline drops the line feed but keeps a carriage return before it, so the limit grows with
    // the line end: 1 + 79 = 80 for a plain line feed, 81 for CR LF.
    for (std::string line; std::getline(lines, line);)
        EXPECT_LE(line.size(), textModeOutput("\n").size() + 79) << line;
}

// The layout all tools share: usage, what it does, every option, the exit
// status.
TEST_F(TokenizeToolTest, HelpListsEveryOptionInTheSharedLayout) {
    const testsupport::HelpLayout help = testsupport::helpLayoutOf(tokenize({"--help"}).out);
    // Vectors are compared whole, so an option added, renamed or moved in the help must be changed
    // here too.
    EXPECT_EQ(help.usage, (std::vector<std::string>{"usage: tokenize [--count] FILE", "       tokenize [--count] [-]",
                                                    "       tokenize [--count] -e TEXT"}));
    EXPECT_EQ(help.description.rfind("Prints the tokens of FILE", 0), 0u) << help.description;
    EXPECT_EQ(help.sections, std::vector<std::string>{"Options"});
    EXPECT_EQ(help.names, (std::vector<std::string>{"FILE", "-e TEXT", "--count", "-h, --help", "--version"}));
    EXPECT_EQ(help.closing.rfind("Exit status: 0 when the input was read", 0), 0u) << help.closing;
}

TEST_F(TokenizeToolTest, VersionPrintsTheProjectsVersion) {
    const auto result = tokenize({"--version"});
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.out, textModeOutput("tokenize " + std::string(testsupport::kProjectVersion) + "\n"));
    EXPECT_EQ(result.err, "");
}

// A directory named like a file is no file to read.
// Tokens that do not get out are no answer: short outputs fail at the last
// flush, a long one (many 64 KiB writes) on the way.
TEST_F(TokenizeToolTest, StandardOutputThatCannotBeWrittenExitsTwoNamingIt) {
    if (!testsupport::hasFullDevice())
        GTEST_SKIP() << "no /dev/full";
    const std::string file = sourceFile("f(a, b);\n");
    std::string manyTokens;
    // Each line gives six tokens, so the 100000 lines print about 2 MB, far more than one 64 KiB
    // write holds.
    for (int line = 0; line < 100000; ++line)
        manyTokens += "token(" + std::to_string(line) + ");\n";
    const std::string longFile = dir.write("long.c", manyTokens).string();
    const struct {
        const char* name;
        Arguments arguments;
    } cases[] = {
        {"help", {"--help"}},      {"version", {"--version"}},   {"file", {file}},
        {"long file", {longFile}}, {"count", {"--count", file}}, {"text", {"-e", "a b"}},
    };
    for (const auto& [name, arguments] : cases) {
        const auto result = testsupport::runProgramWritingToFullDevice(testsupport::artifacts::kTokenize, arguments);
        // Standard output goes to the full device, which leaves only the exit code and the message
        // to check.
        EXPECT_EQ(result.exitCode, 2) << name;
        EXPECT_EQ(result.err, "tokenize: cannot write standard output: No space left on device\n") << name;
    }
}

TEST(DirectoryForFileTest, TokenizeProgramExitsTwoWithTheMessage) {
    const testsupport::TempDir dir;
    const std::string path = (dir.path() / "package.h").string();
    // The directory gets a header's name, so only its type can tell it from a source file. On
    // Linux, opening a directory for reading can succeed and fail only at the first read, yet the
    // message expected is the one for a failed open.
    std::filesystem::create_directories(path);
    const auto result = tokenize({path});
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, textModeOutput("tokenize: cannot open " + path + ": Is a directory\n"));
}

}  // namespace
