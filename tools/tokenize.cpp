// tokenize: shows what the tokenizer makes of a file, of standard input or
// of a piece of text, one token a line, so that line-feed tokens and
// whitespace inside quoted strings can be seen.

#include <CLI/CLI.hpp>
#include <algorithm>
#include <cstdint>
#include <exception>
#include <iostream>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/FileError.h"
#include "platform/TextFile.h"
#include "tokenizer_test/ByteRuns.h"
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

// A token line from a block: a short token without escapes is copied as one
// block of kShortToken bytes, when that many may be read from its start.
// Returns the end of what was written, or null, having written nothing, when
// a byte needs an escape or the processor has no SSE2.
constexpr std::size_t kShortToken = 32;

#ifdef HARNESS_TOKENIZER_SSE2
__m128i escapedBytes(__m128i bytes) {
    using namespace byteruns::sse2;
    return _mm_or_si128(_mm_or_si128(inRange(bytes, '\0', 0x20), _mm_cmpeq_epi8(bytes, splat(0x7F))),
                        _mm_cmpeq_epi8(bytes, splat('\\')));
}
#endif

char* writeShortLine(char* out, std::string_view token) {
#ifdef HARNESS_TOKENIZER_SSE2
    using namespace byteruns::sse2;
    const __m128i low = load(token.data());
    const __m128i high = load(token.data() + kWidth);
    const std::uint64_t escaped = maskOf(escapedBytes(low)) | (std::uint64_t{maskOf(escapedBytes(high))} << kWidth);
    const std::size_t size = token.size();
    if ((escaped & ((std::uint64_t{1} << size) - 1)) != 0)
        return nullptr;
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), low);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + kWidth), high);
    out[size] = '\n';
    return out + size + 1;
#else
    (void)out;
    (void)token;
    return nullptr;
#endif
}

// `token` with its control bytes and backslashes as C escapes, and the line
// feed that ends its line.
char* writeLine(char* out, std::string_view token) {
    for (const char c : token) {
        if (needsEscape(c))
            out = writeEscape(out, c);
        else
            *out++ = c;
    }
    *out++ = '\n';
    return out;
}

// The token lines, gathered and written out in large pieces: a write a
// token would cost more than finding the tokens.
class LineWriter {
public:
    // The lines of `count` tokens that lie in order in one piece of bytes,
    // so that from each token on, the bytes up to the end of the last one
    // may be read. The place to write at stays in a register: a store
    // through a char pointer could change any member.
    void writeLines(const std::string_view* tokens, std::size_t count) {
        const char* const piecesEnd = tokens[count - 1].data() + tokens[count - 1].size();
        char* out = &bytes_[used_];
        const char* limit = bytes_.data() + bytes_.size();
        for (std::size_t i = 0; i < count; ++i) {
            const std::string_view token = tokens[i];
            const std::size_t most = std::max(kMostPerByte * token.size() + 1, kShortToken + 1);
            if (static_cast<std::size_t>(limit - out) < most) {
                used_ = static_cast<std::size_t>(out - bytes_.data());
                makeRoom(most);
                out = &bytes_[used_];
                limit = bytes_.data() + bytes_.size();
            }
            char* const shortEnd =
                token.size() <= kShortToken && static_cast<std::size_t>(piecesEnd - token.data()) >= kShortToken
                    ? writeShortLine(out, token)
                    : nullptr;
            out = shortEnd != nullptr ? shortEnd : writeLine(out, token);
        }
        used_ = static_cast<std::size_t>(out - bytes_.data());
    }

    void flush() {
        std::cout.write(bytes_.data(), static_cast<std::streamsize>(used_));
        used_ = 0;
    }

private:
    void makeRoom(std::size_t most) {
        flush();
        if (bytes_.size() < most)
            bytes_.resize(most);
    }

    static constexpr std::size_t kMostPerByte = 4;
    std::string bytes_ = std::string(std::size_t{64} * 1024, '\0');
    std::size_t used_ = 0;
};

// Taken in batches: the tokens between two comments or quoted strings come
// from the bits of 32 bytes at a time.
void printTokens(Tokenizer& tokenizer) {
    constexpr std::size_t kBatch = 4096;
    std::vector<std::string_view> tokens(kBatch);
    LineWriter lines;
    // A big file's tokens are not worked out once standard output fails.
    for (std::size_t count = tokenizer.nextTokenViews(tokens.data(), kBatch); count > 0 && std::cout;
         count = tokenizer.nextTokenViews(tokens.data(), kBatch))
        lines.writeLines(tokens.data(), count);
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
