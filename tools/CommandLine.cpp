#include "tools/CommandLine.h"

#include "platform/FileError.h"
#include "tools/ProjectVersion.h"

#include <algorithm>
#include <cerrno>
#include <exception>
#include <iostream>
#include <regex>
#include <utility>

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

// The help's width, and the widest first column of an option table: a
// longer name has what it does on the line below it.
constexpr std::size_t kHelpColumns = 80;
constexpr std::size_t kWidestName = 24;
const char* const kUsageLead = "usage: ";

// `form` split at its spaces outside brackets, so that "[--factory NAME]"
// stays on one line.
std::vector<std::string> wordsOf(const std::string& form) {
    std::vector<std::string> words(1);
    int depth = 0;
    for (const char c : form) {
        depth += c == '[' ? 1 : c == ']' ? -1 : 0;
        if (c == ' ' && depth == 0)
            words.emplace_back();
        else
            words.back() += c;
    }
    return words;
}

// The usage lines: the first "usage: TOOL ...", each further form under
// it, a form too long for a line going on under its first word.
std::string usageLines(const std::string& tool, const std::vector<std::string>& forms) {
    std::string lines;
    for (const std::string& form : forms) {
        const std::string lead = lines.empty() ? kUsageLead : std::string(std::string_view(kUsageLead).size(), ' ');
        const std::string indent((lead + tool + " ").size(), ' ');
        std::string line = lead + tool;
        for (const std::string& word : wordsOf(form)) {
            if (line.size() + 1 + word.size() > kHelpColumns && line.size() > indent.size()) {
                lines += line + "\n";
                line = indent + word;
            } else {
                line += " " + word;
            }
        }
        lines += line + "\n";
    }
    return lines;
}

bool takesAnyNumber(const CLI::Option& option) {
    return option.get_expected_max() >= CLI::detail::expected_max_vector_size;
}

// The first column of an option's row: "FILE", "PACKAGE...", "--count",
// "-j N, --jobs N", "--exclude GLOB ...". CLI11 adds its checks' choices
// to the type name after a colon; the explanation says them.
std::string nameColumn(const CLI::Option& option) {
    if (!option.nonpositional())
        return option.get_name(true) + (takesAnyNumber(option) ? "..." : "");
    const std::string type = option.get_type_name();
    const std::string value = type.empty() || option.get_type_size() == 0 ? "" : " " + type.substr(0, type.find(':'));
    std::string names;
    const auto add = [&](const std::string& dashes, const std::vector<std::string>& some) {
        for (const std::string& name : some) {
            names += names.empty() ? "" : ", ";
            names += dashes;
            names += name;
            names += value;
        }
    };
    add("-", option.get_snames());
    add("--", option.get_lnames());
    if (takesAnyNumber(option) && !value.empty() && value.back() != '.')
        names += " ...";
    return names;
}

struct Row {
    std::string name;
    std::string explanation;
};

struct Section {
    std::string title;
    std::vector<Row> rows;
};

// The shown options of `app` by group, operands first in each.
std::vector<Section> sectionsOf(const CLI::App& app) {
    const std::vector<const CLI::Option*> options = app.get_options();
    std::vector<Section> sections;
    for (const CLI::Option* option : options) {
        const std::string& group = option->get_group();
        const auto known = [&](const Section& section) { return section.title == group; };
        if (!group.empty() && std::none_of(sections.begin(), sections.end(), known))
            sections.push_back({group, {}});
    }
    for (const bool operands : {true, false}) {
        for (const CLI::Option* option : options) {
            if (option->nonpositional() == operands)
                continue;
            for (Section& section : sections) {
                if (section.title == option->get_group())
                    section.rows.push_back({nameColumn(*option), option->get_description()});
            }
        }
    }
    return sections;
}

// The tables, their second columns in line: as wide as the widest name
// that fits.
std::string optionTables(const std::vector<Section>& sections) {
    std::size_t width = 0;
    for (const Section& section : sections) {
        for (const Row& row : section.rows) {
            if (row.name.size() <= kWidestName)
                width = std::max(width, row.name.size());
        }
    }
    const std::string indent(2 + width + 2, ' ');
    std::string tables;
    for (const Section& section : sections) {
        tables += (tables.empty() ? "" : "\n") + section.title + ":\n";
        for (const Row& row : section.rows) {
            if (row.name.size() <= width)
                tables += "  " + row.name + std::string(width - row.name.size() + 2, ' ') + row.explanation + "\n";
            else
                tables += "  " + row.name + "\n" + indent + row.explanation + "\n";
        }
    }
    return tables;
}

// `text` with one line end at its end.
std::string paragraphs(std::string_view text) {
    const std::size_t end = text.find_last_not_of('\n');
    return std::string(text.substr(0, end == std::string_view::npos ? 0 : end + 1)) + "\n";
}

}  // namespace

const char* const kHelpExplanation = "print this help and exit";
const char* const kVersionExplanation = "print the version and exit";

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

std::string helpText(const CLI::App& app, const HelpPage& page) {
    return wrapped(usageLines(app.get_name(), page.forms) + "\n" + paragraphs(page.description) + "\n" +
                       optionTables(sectionsOf(app)) + "\n" + paragraphs(page.closing),
                   kHelpColumns);
}

std::string versionLine(std::string_view tool) {
    return std::string(tool) + " " + kProjectVersion;
}

void addHelpAndVersionFlags(CLI::App& app, InfoRequest& request) {
    app.set_help_flag();
    app.add_flag("-h,--help", request.help, kHelpExplanation);
    app.add_flag("--version", request.version, kVersionExplanation);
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
