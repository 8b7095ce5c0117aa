/*
 * Takes a help text apart in one forward pass. The text is first cut into lines, then a single
 * index moves through usage, description and tables. Each stage starts where the one before
 * stopped, so their order is fixed.
 */
#include "tests/support/HelpLayout.h"

#include <sstream>

namespace testsupport {

namespace {

bool isTitle(const std::string& line) {
    return !line.empty() && line.front() != ' ' && line.back() == ':';
}

// A row starts two spaces in; the lines an explanation goes on on start
// further in.
bool isRow(const std::string& line) {
    return line.size() > 2 && line.compare(0, 2, "  ") == 0 && line[2] != ' ';
}

}  // namespace

HelpLayout helpLayoutOf(const std::string& help) {
    HelpLayout layout;
    std::istringstream in(help);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(line);
    }
    std::size_t at = 0;
    for (; at < lines.size() && !lines[at].empty(); ++at)
        layout.usage.push_back(lines[at]);
    for (++at; at < lines.size() && !isTitle(lines[at]); ++at)
        layout.description += lines[at] + "\n";
    bool inTable = false;
    for (; at < lines.size(); ++at) {
        const std::string& line = lines[at];
        // One line outside a table, even a second blank one, fills closing, and later titles then
        // belong to it.
        if (isTitle(line) && (layout.closing.empty())) {
            layout.sections.push_back(line.substr(0, line.size() - 1));
            inTable = true;
        } else if (inTable && isRow(line)) {
            // In "  FILE  input" the gap is found at 6, so 6 - 2 = 4 characters are kept.
            layout.names.push_back(line.substr(2, line.find("  ", 2) - 2));
        } else if (inTable && line.empty()) {
            inTable = false;
        } else if (!inTable) {
            layout.closing += line + "\n";
        }
    }
    return layout;
}

}  // namespace testsupport
