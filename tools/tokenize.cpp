// tokenize: shows what the tokenizer makes of a file or a piece of text, one
// token a line, so that line-feed tokens and whitespace inside quoted
// strings can be seen.

#include <cstdio>
#include <exception>
#include <iostream>
#include <string>
#include <vector>

#include "tokenizer_test/tokenizer.h"

namespace {

constexpr int kDone = 0;
constexpr int kCannotRead = 2;

const char* const kUsage =
    "usage: tokenize [--count] FILE\n"
    "       tokenize [--count] -e TEXT\n"
    "\n"
    "Prints the tokens of FILE (a path; backslashes are separators too) or of\n"
    "TEXT, one a line. A line feed, a backslash and other control bytes are\n"
    "written as C escapes (\\n, \\\\, \\x01), so a token that holds one stays on\n"
    "its line.\n"
    "\n"
    "  -e TEXT   tokenize TEXT itself instead of a file\n"
    "  --count   print only the number of tokens\n"
    "\n"
    "Exit status: 0 when the input was read, 2 when the file cannot be opened\n"
    "or the arguments are wrong.\n";

struct Options {
    bool countOnly = false;
    bool sourceIsFile = true;
    std::string source;
};

bool parseOptions(const std::vector<std::string>& args, Options& options) {
    bool haveSource = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--count") {
            options.countOnly = true;
        } else if (args[i] == "-e" && i + 1 < args.size() && !haveSource) {
            options.sourceIsFile = false;
            options.source = args[++i];
            haveSource = true;
        } else if (args[i].rfind('-', 0) != 0 && !haveSource) {
            options.source = args[i];
            haveSource = true;
        } else {
            return false;
        }
    }
    return haveSource;
}

std::string escaped(const std::string& token) {
    std::string out;
    for (const char c : token) {
        switch (c) {
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        case '\v': out += "\\v"; break;
        case '\f': out += "\\f"; break;
        case '\\': out += "\\\\"; break;
        default: {
            const auto byte = static_cast<unsigned char>(c);
            if (byte < 0x20 || byte == 0x7F) {
                char hex[5];
                std::snprintf(hex, sizeof hex, "\\x%02x", byte);
                out += hex;
            } else {
                out += c;
            }
        }
        }
    }
    return out;
}

void printTokens(Tokenizer& tokenizer) {
    for (std::string token = tokenizer.nextToken(); !token.empty(); token = tokenizer.nextToken())
        std::cout << escaped(token) << '\n';
}

void printCount(Tokenizer& tokenizer) {
    unsigned long count = 0;
    while (!tokenizer.nextToken().empty())
        ++count;
    std::cout << count << '\n';
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
        std::cout << kUsage;
        return kDone;
    }
    Options options;
    if (!parseOptions(args, options)) {
        std::cerr << kUsage;
        return kCannotRead;
    }
    try {
        Tokenizer tokenizer(options.source, options.sourceIsFile);
        if (options.countOnly)
            printCount(tokenizer);
        else
            printTokens(tokenizer);
    } catch (const std::exception& error) {
        std::cerr << "tokenize: " << error.what() << "\n";
        return kCannotRead;
    }
    return kDone;
}
