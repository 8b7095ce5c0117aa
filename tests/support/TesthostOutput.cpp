#include "tests/support/TesthostOutput.h"

#include <regex>
#include <sstream>

namespace testsupport {

std::string withPlainStatusLines(const std::string& output) {
    // Position, name, at least three dots, the mark of a library that did
    // not pass, the outcome (maybe in colour) and the time.
    static const std::regex status(
        R"(^ *([0-9]+/[0-9]+) .+ \.{3,}(   |\*\*\*)(\x1b\[[0-9]+m)?(.+?)(\x1b\[0m)? +[0-9]+\.[0-9]{2} sec(\r?)$)");
    std::istringstream lines(output);
    std::string plain;
    std::string line;
    while (std::getline(lines, line)) {
        std::smatch match;
        if (std::regex_match(line, match, status))
            plain += "[" + match[1].str() + " " + match[4].str() + "]" + match[6].str();
        else
            plain += line;
        if (!lines.eof())
            plain += "\n";
    }
    return plain;
}

}  // namespace testsupport
