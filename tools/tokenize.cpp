// tokenize: shows what the tokenizer makes of a file, of standard input or
// of a piece of text, one token a line, so that line-feed tokens and
// whitespace inside quoted strings can be seen.

#include <CLI/CLI.hpp>
#include <exception>
#include <iostream>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/FileError.h"
#include "platform/TextFile.h"
#include "tokenizer_test/tokenizer.h"
#include "tools/CommandLine.h"
#include "tools/DashOptions.h"

namespace {

constexpr int kDone = 0;
constexpr int kCannotRead = 2;
constexpr int kCannotWrite = 2;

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
    "Exit status: 0 when the input was read, 2 when the file cannot be opened,\n"
    "standard output cannot be written or the arguments are wrong.\n";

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
        error = commandline::sentenceOf(failure);
        return false;
    }
    if (options.help) {
        if (argc != 2)
            error = "--help takes no other argument";
        return argc == 2;
    }
    const bool haveText = app->count("-e") > 0;
    const bool haveFile = app->count("FILE") > 0;
    if (haveText == haveFile) {
        error = haveText ? "both FILE and -e TEXT given" : "no FILE and no -e TEXT given";
        return false;
    }
    return true;
}

// Looked up: the test runs on every byte written.
struct EscapedBytes {
    constexpr EscapedBytes() : escaped() {
        for (int byte = 0; byte < 0x20; ++byte)
            escaped[byte] = true;
        escaped[0x7F] = true;
        escaped[static_cast<unsigned char>('\\')] = true;
    }
    bool escaped[256];
};

constexpr EscapedBytes kEscapedBytes{};

bool needsEscape(char c) {
    return kEscapedBytes.escaped[static_cast<unsigned char>(c)];
}

// Writes the escape of `c` at `out`, four bytes at most; returns the end.
char* writeEscape(char* out, char c) {
    *out++ = '\\';
    switch (c) {
    case '\n': *out++ = 'n'; break;
    case '\r': *out++ = 'r'; break;
    case '\t': *out++ = 't'; break;
    case '\v': *out++ = 'v'; break;
    case '\f': *out++ = 'f'; break;
    case '\\': *out++ = '\\'; break;
    default: {
        static const char kHex[] = "0123456789abcdef";
        const auto byte = static_cast<unsigned char>(c);
        *out++ = 'x';
        *out++ = kHex[byte >> 4];
        *out++ = kHex[byte & 0xF];
    }
    }
    return out;
}

// The token lines, gathered and written out in large pieces: a write a
// token would cost more than finding the tokens.
class LineWriter {
public:
    // `token` with its control bytes and backslashes as C escapes, and the
    // line feed that ends its line.
    void writeLine(std::string_view token) {
        const std::size_t most = kMostPerByte * token.size() + 1;
        if (bytes_.size() - used_ < most) {
            flush();
            if (bytes_.size() < most)
                bytes_.resize(most);
        }
        char* const start = &bytes_[used_];
        // Most tokens need no escape: copied as they are, and written again
        // with escapes only when a byte needs one.
        char* out = start;
        bool escapes = false;
        for (const char c : token) {
            *out++ = c;
            escapes |= needsEscape(c);
        }
        if (escapes) {
            out = start;
            for (const char c : token) {
                if (needsEscape(c))
                    out = writeEscape(out, c);
                else
                    *out++ = c;
            }
        }
        *out++ = '\n';
        used_ = static_cast<std::size_t>(out - bytes_.data());
    }

    void flush() {
        std::cout.write(bytes_.data(), static_cast<std::streamsize>(used_));
        used_ = 0;
    }

private:
    static constexpr std::size_t kMostPerByte = 4;
    std::string bytes_ = std::string(std::size_t{64} * 1024, '\0');
    std::size_t used_ = 0;
};

void printTokens(Tokenizer& tokenizer) {
    LineWriter lines;
    // A big file's tokens are not worked out once standard output fails.
    for (std::string_view token = tokenizer.nextTokenView(); !token.empty() && std::cout;
         token = tokenizer.nextTokenView())
        lines.writeLine(token);
    lines.flush();
}

void printCount(Tokenizer& tokenizer) {
    std::cout << tokenizer.countTokens() << '\n';
}

std::unique_ptr<Tokenizer> tokenizerFor(const Options& options) {
    if (options.file == kStandardInput)
        return std::make_unique<Tokenizer>(platform::TextFile::standardInput());
    if (!options.file.empty()) {
        try {
            return std::make_unique<Tokenizer>(options.file, true);
        } catch (const std::exception& failure) {
            // The tokenizer names the file; the system's reason is added here.
            const std::string reason = platform::whyCannotOpen(options.file);
            throw std::runtime_error(reason.empty() ? failure.what() : std::string(failure.what()) + ": " + reason);
        }
    }
    return std::make_unique<Tokenizer>(options.text, false);
}

int run(int argc, char** argv) {
    Options options;
    std::string error;
    if (!parse(argc, argv, options, error)) {
        std::cerr << commandline::argumentErrorLine("tokenize", error) << "\n";
        return kCannotRead;
    }
    if (options.help) {
        std::cout << commandline::wrapped(kUsage);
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
    int status = kCannotRead;
    try {
        status = run(argc, argv);
    } catch (const std::exception& failure) {
        std::cerr << "tokenize: " << failure.what() << "\n";
    }
    if (const std::string failure = commandline::standardOutputFailure("tokenize"); !failure.empty()) {
        std::cerr << failure << '\n';
        return kCannotWrite;
    }
    return status;
}
