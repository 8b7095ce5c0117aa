#include "include_analysis/reports/MakeRules.h"

#include <cstddef>
#include <ostream>
#include <string>

namespace analyze {

namespace {

// The column g++ keeps a rule's lines within.
constexpr std::size_t kLineLength = 72;

// `name` as a make rule needs it: '$' doubled, a space, tab or '#' after
// a backslash, and the backslashes before a space or tab doubled.
std::string makeQuoted(const std::string& name) {
    std::string quoted;
    quoted.reserve(name.size());
    std::size_t backslashes = 0;
    for (const char c : name) {
        if (c == '$') {
            quoted += '$';
        } else if (c == ' ' || c == '\t') {
            quoted.append(backslashes + 1, '\\');
        } else if (c == '#') {
            quoted += '\\';
        }
        backslashes = c == '\\' ? backslashes + 1 : 0;
        quoted += c;
    }
    return quoted;
}

// Writes one rule's names, each after a blank, starting a new line with
// " \" first when the name would pass the end of this one.
class RuleWriter {
public:
    explicit RuleWriter(std::ostream& out) : out_(out) {}

    void target(const std::string& name) {
        const std::string quoted = makeQuoted(name);
        out_ << quoted << ':';
        column_ = quoted.size() + 1;
    }

    void prerequisite(const std::string& name) {
        const std::string quoted = makeQuoted(name);
        if (column_ + quoted.size() > kLineLength) {
            out_ << " \\\n";
            column_ = 0;
        }
        out_ << ' ' << quoted;
        column_ += quoted.size() + 1;
    }

    void end() { out_ << '\n'; }

private:
    std::ostream& out_;
    std::size_t column_ = 0;
};

}  // namespace

void writeMakeRules(std::ostream& out, const GraphDocument& document) {
    if (document.translationUnits == nullptr)
        return;
    const auto absolute = [&document](const std::string& name) {
        return !name.empty() && name[0] == '/' ? name : document.root + "/" + name;
    };
    for (const TranslationUnit& unit : *document.translationUnits) {
        RuleWriter rule(out);
        rule.target(unit.target);
        rule.prerequisite(absolute(unit.file));
        for (const std::string& file : unit.includes)
            rule.prerequisite(absolute(file));
        rule.end();
    }
    out.flush();
}

}  // namespace analyze
