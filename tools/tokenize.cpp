// tokenize: shows what the tokenizer makes of a file, of standard input or
// of a piece of text, one token a line, so that line-feed tokens and
// whitespace inside quoted strings can be seen.

#include <CLI/CLI.hpp>
#include <algorithm>
#include <cstdio>
#include <exception>
#include <iostream>
#include <memory>
#include <string>

#include "platform/TextFile.h"
#include "tokenizer_test/tokenizer.h"
#include "tools/DashOptions.h"

namespace {

constexpr int kDone = 0;
constexpr int kCannotRead = 2;

const char* const kStandardInput = "-";

const char* const kUsage =
    "usage: tokenize [--count] FILE\n"
    "       tokenize [--count] -\n"
    "       tokenize [--count] -e TEXT\n"
    "\n"
    "Prints the tokens of FILE (a path; backslashes are separators too), of\n"
    "standard input (-) or of TEXT, one a line. A line feed, a backslash and\n"
    "other control bytes are written as C escapes (\\n, \\\\, \\x01), so a token\n"
    "that holds one stays on its line.\n"
    "\n"
    "  -e TEXT   tokenize TEXT itself instead of a file\n"
    "  --count   print only the number of tokens\n"
    "\n"
    "Exit status: 0 when the input was read, 2 when the file cannot be opened\n"
    "or the arguments are wrong.\n";

struct Options {
    bool help = false;
    bool countOnly = false;
    std::string text;
    std::string file;
};

// The options as CLI11 reads them; the usage text above is the help.
std::unique_ptr<CLI::App> commandLine(Options& options) {
    auto app = std::make_unique<CLI::App>("tokenize");
    takeDashOptionsOnly(*app);
    app->set_help_flag();
    app->add_flag("-h,--help", options.help);
    app->add_flag("--count", options.countOnly);
    CLI::Option* text = app->add_option("-e", options.text);
    app->add_option("FILE", options.file)->excludes(text);
    return app;
}

// Exactly one source: a file (or "-") or a text.
bool parse(int argc, char** argv, Options& options, std::string& error) {
    const auto app = commandLine(options);
    try {
        app->parse(argc, argv);
    } catch (const CLI::ParseError& failure) {
        error = failure.what();
        return false;
    }
    if (options.help)
        return argc == 2;
    const bool haveText = app->count("-e") > 0;
    const bool haveFile = app->count("FILE") > 0;
    if (haveText == haveFile) {
        error = haveText ? "both FILE and -e TEXT given" : "no FILE and no -e TEXT given";
        return false;
    }
    return true;
}

bool needsEscape(char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte < 0x20 || byte == 0x7F || c == '\\';
}

void appendEscape(std::string& out, char c) {
    switch (c) {
    case '\n': out += "\\n"; break;
    case '\r': out += "\\r"; break;
    case '\t': out += "\\t"; break;
    case '\v': out += "\\v"; break;
    case '\f': out += "\\f"; break;
    case '\\': out += "\\\\"; break;
    default: {
        char hex[5];
        std::snprintf(hex, sizeof hex, "\\x%02x", static_cast<unsigned char>(c));
        out += hex;
    }
    }
}

// `token` written onto `out` with its control bytes and backslashes as C
// escapes, and the line feed that ends its line. The bytes between two
// escapes go on in one piece.
void appendEscapedLine(std::string& out, const std::string& token) {
    const char* p = token.data();
    const char* const end = p + token.size();
    for (;;) {
        const char* const escape = std::find_if(p, end, needsEscape);
        out.append(p, static_cast<std::size_t>(escape - p));
        if (escape == end)
            break;
        appendEscape(out, *escape);
        p = escape + 1;
    }
    out += '\n';
}

// The lines go out in large writes: a write a token would cost more than
// finding the tokens.
void printTokens(Tokenizer& tokenizer) {
    constexpr std::size_t kWriteSize = std::size_t{64} * 1024;
    std::string lines;
    lines.reserve(2 * kWriteSize);
    for (std::string token = tokenizer.nextToken(); !token.empty(); token = tokenizer.nextToken()) {
        appendEscapedLine(lines, token);
        if (lines.size() >= kWriteSize) {
            std::cout.write(lines.data(), static_cast<std::streamsize>(lines.size()));
            lines.clear();
        }
    }
    std::cout.write(lines.data(), static_cast<std::streamsize>(lines.size()));
}

void printCount(Tokenizer& tokenizer) {
    std::cout << tokenizer.countTokens() << '\n';
}

std::unique_ptr<Tokenizer> tokenizerFor(const Options& options) {
    if (options.file == kStandardInput)
        return std::make_unique<Tokenizer>(platform::TextFile::standardInput());
    if (!options.file.empty())
        return std::make_unique<Tokenizer>(options.file, true);
    return std::make_unique<Tokenizer>(options.text, false);
}

int run(int argc, char** argv) {
    Options options;
    std::string error;
    if (!parse(argc, argv, options, error)) {
        if (!error.empty())
            std::cerr << "tokenize: " << error << "\n";
        std::cerr << kUsage;
        return kCannotRead;
    }
    if (options.help) {
        std::cout << kUsage;
        return kDone;
    }
    const auto tokenizer = tokenizerFor(options);
    if (options.countOnly)
        printCount(*tokenizer);
    else
        printTokens(*tokenizer);
    return kDone;
}

}  // namespace

// A file that cannot be opened arrives here as the tokenizer's exception.
int main(int argc, char** argv) {
    try {
        return run(argc, argv);
    } catch (const std::exception& failure) {
        std::cerr << "tokenize: " << failure.what() << "\n";
        return kCannotRead;
    }
}
