// tokenize: shows what the tokenizer makes of a file, of standard input or
// of a piece of text, one token a line, so that line-feed tokens and
// whitespace inside quoted strings can be seen.

#include <CLI/CLI.hpp>
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <exception>
#include <iostream>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/FileError.h"
#include "platform/Terminal.h"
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

const commandline::HelpPage kHelp = {
    {"[--count] FILE", "[--count] [-]", "[--count] -e TEXT"},
    "Prints the tokens of FILE (a path; backslashes are separators too), of standard input (- or, when standard "
    "input is not a terminal, no FILE at all) or of TEXT, one a line. A line feed, a backslash and other control "
    "bytes are written as C escapes (\\n, \\\\, \\x01), so a token that holds one stays on its line.",
    "Exit status: 0 when the input was read, 2 when the file cannot be opened, standard output cannot be written or "
    "the arguments are wrong."};

struct Options {
    commandline::InfoRequest info;
    bool countOnly = false;
    std::string text;
    std::string file;
};

// The options as CLI11 reads them; what they do is their help.
std::unique_ptr<CLI::App> commandLine(Options& options) {
    auto app = std::make_unique<CLI::App>("", "tokenize");
    takeDashOptionsOnly(*app);
    CLI::Option* text =
        app->add_option("-e", options.text, "tokenize TEXT itself instead of a file")->type_name("TEXT");
    app->add_option("FILE", options.file, "the file to read; - for standard input")->excludes(text);
    app->add_flag("--count", options.countOnly, "print only the number of tokens");
    commandline::addHelpAndVersionFlags(*app, options.info);
    return app;
}

// Exactly one source: a file (or "-"), a text, or standard input that is
// not a terminal. --help and --version come alone.
bool parse(int argc, char** argv, CLI::App& app, std::string& error, Options& options) {
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& failure) {
        error = commandline::sentenceOf(failure);
        return false;
    }
    if (options.info.help || options.info.version) {
        if (argc != 2)
            error = std::string(options.info.help ? "--help" : "--version") + " takes no other argument";
        return argc == 2;
    }
    const bool haveText = app.count("-e") > 0;
    const bool haveFile = app.count("FILE") > 0;
    if (haveText && haveFile) {
        error = "both FILE and -e TEXT given";
        return false;
    }
    if (!haveText && !haveFile) {
        // As wc does: a person at a terminal who gave no file forgot one.
        if (platform::standardInputIsTerminal()) {
            error = "no FILE and no -e TEXT given";
            return false;
        }
        options.file = kStandardInput;
    }
    return true;
}

// What each byte is written as: itself, or for a control byte and the
// backslash its C escape. Looked up: every byte of a token that cannot be
// copied as a block comes here.
struct ByteTexts {
    // Eight bytes, so that a look-up is a shift.
    struct Text {
        char bytes[4];
        unsigned char size;
        char unused[3];
    };

    constexpr ByteTexts() : texts() {
        for (int byte = 0; byte < 256; ++byte)
            texts[byte] = Text{{static_cast<char>(byte)}, 1, {}};
        for (int byte = 0; byte < 0x20; ++byte)
            texts[byte] = hexEscape(byte);
        texts[0x7F] = hexEscape(0x7F);
        const struct {
            char byte;
            char letter;
        } kShortEscapes[] = {{'\n', 'n'}, {'\r', 'r'}, {'\t', 't'}, {'\v', 'v'}, {'\f', 'f'}, {'\\', '\\'}};
        for (const auto& escape : kShortEscapes)
            texts[static_cast<unsigned char>(escape.byte)] = Text{{'\\', escape.letter}, 2, {}};
    }

    static constexpr Text hexEscape(int byte) {
        constexpr const char* kHex = "0123456789abcdef";
        return Text{{'\\', 'x', kHex[byte >> 4], kHex[byte & 0xF]}, 4, {}};
    }

    Text texts[256];
};

constexpr ByteTexts kByteTexts{};

// `token` with its control bytes and backslashes as C escapes, and the line
// feed that ends its line; four bytes a byte at most.
constexpr std::size_t kMostPerByte = 4;

char* writeLine(char* out, std::string_view token) {
    for (const char c : token) {
        const ByteTexts::Text& text = kByteTexts.texts[static_cast<unsigned char>(c)];
        std::memcpy(out, text.bytes, sizeof text.bytes);
        out += text.size;
    }
    *out++ = '\n';
    return out;
}

// A short token is copied as a block of 16 or 32 bytes, read past its end:
// the tokenizer allows that.
constexpr std::size_t kShortToken = 32;
static_assert(Tokenizer::kReadableAfterView >= kShortToken, "a short token is read as a block");

// The room the line of `token` may take.
std::size_t mostFor(std::string_view token) {
    return kMostPerByte * token.size() + kShortToken + 1;
}

#ifdef HARNESS_TOKENIZER_SSE2
// A control byte is one that 0x1F is no smaller than.
inline unsigned escapedBits(__m128i bytes) {
    using namespace byteruns::sse2;
    const __m128i lastControl = splat(0x1F);
    const __m128i controls = _mm_cmpeq_epi8(_mm_max_epu8(bytes, lastControl), lastControl);
    const __m128i escaped =
        _mm_or_si128(_mm_or_si128(controls, _mm_cmpeq_epi8(bytes, splat(0x7F))), _mm_cmpeq_epi8(bytes, splat('\\')));
    return maskOf(escaped);
}

void store(char* out, __m128i bytes) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), bytes);
}

// Returns the end of what was written, or null, having written nothing, when
// a byte needs an escape.
char* writeShortLine(char* out, std::string_view token) {
    using namespace byteruns::sse2;
    const std::size_t size = token.size();
    const __m128i low = load(token.data());
    const __m128i high = load(token.data() + kWidth);
    const std::uint64_t escaped = escapedBits(low) | (std::uint64_t{escapedBits(high)} << kWidth);
    if ((escaped & ((std::uint64_t{1} << size) - 1)) != 0)
        return nullptr;
    store(out, low);
    store(out + kWidth, high);
    out[size] = '\n';
    return out + size + 1;
}
#endif

constexpr std::size_t kSmallToken = 16;
constexpr std::size_t kSmallLineRoom = sizeof ByteTexts::Text::bytes + kSmallToken + 1;

// The bits of the bytes after the first of a small token of each size,
// looked up: cheaper than a shift by a variable amount.
struct RestBits {
    constexpr RestBits() : bits() {
        for (std::size_t size = 1; size <= kSmallToken; ++size)
            bits[size] = (1u << (size - 1)) - 1;
    }
    unsigned bits[kSmallToken + 1];
};

constexpr RestBits kRestBits{};

// A token of up to 16 bytes, the commonest, takes the text of its first
// byte from the table, so that the line feed, a token of its own, needs no
// test; the bytes after it are copied as a block, read past the token's end.
// Returns the end of what was written, or null, having written nothing, when
// a byte after the first needs an escape or the processor has no SSE2.
inline char* writeSmallLine(char* out, std::string_view token) {
#ifdef HARNESS_TOKENIZER_SSE2
    using namespace byteruns::sse2;
    static_assert(kSmallToken == kWidth, "the bytes after the first are one vector");
    const std::size_t size = token.size();
    const __m128i rest = load(token.data() + 1);
    if ((escapedBits(rest) & kRestBits.bits[size]) != 0)
        return nullptr;
    const ByteTexts::Text& first = kByteTexts.texts[static_cast<unsigned char>(token[0])];
    std::memcpy(out, first.bytes, sizeof first.bytes);
    out += first.size;
    store(out, rest);
    out[size - 1] = '\n';
    return out + size;
#else
    (void)out;
    (void)token;
    return nullptr;
#endif
}

inline char* writeTokenLine(char* out, std::string_view token) {
#ifdef HARNESS_TOKENIZER_SSE2
    if (token.size() <= kShortToken) {
        if (char* const shortEnd = writeShortLine(out, token))
            return shortEnd;
    }
#endif
    return writeLine(out, token);
}

// The token lines, gathered and written out in large pieces: a write a
// token would cost more than finding the tokens.
class LineBuffer {
public:
    char* begin() { return bytes_.data(); }
    char* end() { return bytes_.data() + bytes_.size(); }

    // Writes out what is in [begin(), used) and makes room for `most` bytes;
    // returns where to go on.
    char* makeRoom(const char* used, std::size_t most) {
        flush(used);
        if (bytes_.size() < most)
            bytes_.resize(most);
        return begin();
    }

    void flush(const char* used) { std::cout.write(bytes_.data(), static_cast<std::streamsize>(used - bytes_.data())); }

private:
    std::string bytes_ = std::string(std::size_t{64} * 1024, '\0');
};

// The place to write at stays in locals, which the tokenizer's loop keeps
// in registers: a store through a char pointer could change any member. A
// small token is looked at first, with one test for its size and the room.
// A big file's tokens are not worked out once standard output fails.
void printTokens(Tokenizer& tokenizer) {
    LineBuffer buffer;
    char* out = buffer.begin();
    const char* smallLimit = buffer.end() - kSmallLineRoom;
    tokenizer.forEachToken([&](std::string_view token) {
        if (token.size() <= kSmallToken && out <= smallLimit) {
            if (char* const smallEnd = writeSmallLine(out, token)) {
                out = smallEnd;
                return true;
            }
        }
        if (static_cast<std::size_t>(buffer.end() - out) < mostFor(token)) {
            out = buffer.makeRoom(out, mostFor(token));
            smallLimit = buffer.end() - kSmallLineRoom;
            if (!std::cout)
                return false;
        }
        out = writeTokenLine(out, token);
        return true;
    });
    buffer.flush(out);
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
        } catch (const std::exception&) {
            // Said in the tools' own words, with the system's reason.
            const std::string reason = platform::whyCannotOpen(options.file);
            throw std::runtime_error("cannot open " + options.file + (reason.empty() ? "" : ": " + reason));
        }
    }
    return std::make_unique<Tokenizer>(options.text, false);
}

int run(int argc, char** argv) {
    Options options;
    const auto app = commandLine(options);
    std::string error;
    if (!parse(argc, argv, *app, error, options)) {
        std::cerr << commandline::argumentErrorLine("tokenize", error) << "\n";
        return kCannotRead;
    }
    if (options.info.help) {
        std::cout << commandline::helpText(*app, kHelp);
        return kDone;
    }
    if (options.info.version) {
        std::cout << commandline::versionLine("tokenize") << "\n";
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
