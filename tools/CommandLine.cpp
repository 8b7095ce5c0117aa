#include "tools/CommandLine.h"

#include "platform/FileError.h"

#include <algorithm>
#include <cerrno>
#include <exception>
#include <iostream>
#include <regex>

namespace commandline {

namespace {

// "{a,b,c}" as "a, b, c".
std::string choices(std::string list) {
    std::string result;
    for (const char c : list.substr(1, list.size() - 2))
        result += c == ',' ? std::string(", ") : std::string(1, c);
    return result;
}

std::string argumentMismatch(const std::string& what) {
    std::smatch match;
    // "NAME: 1 required TYPE missing", where TYPE may end in its choices.
    if (std::regex_match(what, match, std::regex(R"((\S+): \d+ required ([^:]*).*?(\{[^}]*\})? missing)"))) {
        if (match[3].matched)
            return match[1].str() + " needs one of " + choices(match[3].str());
        // A tool's own value name ("ROOT", "A B") says what is needed; CLI11's ("TEXT") does not.
        static const std::regex cli11Types("TEXT|INT|UINT|FLOAT|NUMBER|BOOLEAN|ENUM");
        return match[1].str() + " needs " +
               (std::regex_match(match[2].str(), cli11Types) ? std::string("a value") : match[2].str());
    }
    if (std::regex_match(what, match, std::regex(R"(Expected exactly (\d+) arguments? to (\S+), got (\d+))")))
        return match[2].str() + " takes " + match[1].str() + " value(s), not " + match[3].str();
    return what;
}

template <typename Kind>
bool is(const CLI::ParseError& error) {
    return dynamic_cast<const Kind*>(&error) != nullptr;
}

std::string sentenceByKind(const CLI::ParseError& error, const std::string& what) {
    std::smatch match;
    if (is<CLI::ExtrasError>(error) &&
        std::regex_match(what, match, std::regex(R"(The following arguments? (?:was|were) not expected: (.*))")))
        return (match[1].str().find(' ') == std::string::npos ? "unknown argument " : "unknown arguments ") +
               match[1].str();
    if (is<CLI::ArgumentMismatch>(error))
        return argumentMismatch(what);
    if (is<CLI::RequiredError>(error) && std::regex_match(what, match, std::regex(R"((\S+) is required)")))
        return "no " + match[1].str() + " given";
    if (is<CLI::ExcludesError>(error) && std::regex_match(what, match, std::regex(R"((\S+) excludes (\S+))")))
        return match[1].str() + " and " + match[2].str() + " cannot be given together";
    if (is<CLI::RequiresError>(error) && std::regex_match(what, match, std::regex(R"((\S+) requires (\S+))")))
        return match[1].str() + " needs " + match[2].str() + " too";
    if (is<CLI::ConversionError>(error) &&
        std::regex_match(what, match, std::regex(R"(Could not convert: (\S+) = (.*))")))
        return match[1].str() + " cannot take '" + match[2].str() + "'";
    if (is<CLI::ConversionError>(error) &&
        std::regex_match(what, match, std::regex(R"(The value (.*) is not an allowed value for (\S+))")))
        return match[2].str() + " cannot take '" + match[1].str() + "'";
    // A check of the tool's own says "NAME: takes ...".
    if (is<CLI::ValidationError>(error) && std::regex_match(what, match, std::regex(R"(([^:\s]+): ([a-z].*))")))
        return match[1].str() + " " + match[2].str();
    return what;
}

// Where a broken line goes on: under its second column when it is a line
// of a table, else under the start of its text.
std::size_t continuationIndent(std::string_view line) {
    const std::size_t text = line.find_first_not_of(' ');
    if (text == std::string_view::npos)
        return 0;
    const std::size_t gap = line.find("  ", text);
    if (gap != std::string_view::npos) {
        const std::size_t column = line.find_first_not_of(' ', gap);
        if (column != std::string_view::npos)
            return column;
    }
    return text;
}

void appendWrapped(std::string& out, std::string_view line, std::size_t columns) {
    const std::size_t textStart = line.find_first_not_of(' ');
    const std::string indent(std::min(continuationIndent(line), columns / 2), ' ');
    std::string_view lead;
    while (textStart != std::string_view::npos && lead.size() + line.size() > columns) {
        const std::size_t cut = line.rfind(' ', columns - lead.size());
        // A word longer than the line is left whole; the first piece keeps its indent.
        if (cut == std::string_view::npos || cut <= (lead.empty() ? textStart : 0))
            break;
        out.append(lead);
        out.append(line.substr(0, line.find_last_not_of(' ', cut) + 1));
        out += '\n';
        line.remove_prefix(std::min(line.find_first_not_of(' ', cut), line.size()));
        lead = indent;
    }
    out.append(lead);
    out.append(line);
}

}  // namespace

CLI::Validator numberFrom(double least, bool inclusive, double most, const std::string& what) {
    return CLI::Validator(
        [=](const std::string& text) -> std::string {
            try {
                std::size_t used = 0;
                const double value = std::stod(text, &used);
                if (used == text.size() && (value > least || (inclusive && value == least)) && value <= most)
                    return "";
            } catch (const std::exception&) {
                // Not a number: said below.
            }
            return "takes " + what + ", not '" + text + "'";
        },
        "");
}

CLI::Validator oneOf(const std::vector<std::string>& allowed) {
    std::string list;
    for (const std::string& choice : allowed)
        list += (list.empty() ? "{" : ",") + choice;
    list += "}";
    // The description in braces is what a missing value's sentence lists.
    return CLI::Validator(
        [allowed, list](const std::string& text) -> std::string {
            if (std::find(allowed.begin(), allowed.end(), text) != allowed.end())
                return "";
            return "takes one of " + choices(list) + ", not '" + text + "'";
        },
        list);
}

std::string sentenceOf(const CLI::ParseError& error) {
    return sentenceByKind(error, error.what());
}

std::string argumentErrorLine(std::string_view tool, std::string_view sentence) {
    return std::string(tool) + ": " + std::string(sentence) + " (see " + std::string(tool) + " --help)";
}

std::string wrapped(std::string_view text, std::size_t columns) {
    std::string out;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        appendWrapped(out, text.substr(0, end), columns);
        if (end == std::string_view::npos)
            break;
        out += '\n';
        text.remove_prefix(end + 1);
    }
    return out;
}

std::string standardOutputFailure(std::string_view tool) {
    // A stream that failed before left its reason in errno, as the failed
    // write set it; a failure of this flush sets it afresh.
    if (std::cout)
        errno = 0;
    std::cout.flush();
    if (std::cout)
        return "";
    const int error = errno;
    std::string line = std::string(tool) + ": cannot write standard output";
    if (error != 0)
        line += ": " + platform::systemErrorText(error);
    return line;
}

}  // namespace commandline
