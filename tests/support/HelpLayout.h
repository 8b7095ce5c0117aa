#pragma once

#include <string>
#include <vector>

namespace testsupport {

// The version the tools print, as CMake's project() gives it.
inline const char* const kProjectVersion = HARNESS_PROJECT_VERSION;

// A tool's --help taken apart by the layout the tools share: the usage
// lines, the description, the option tables (titled "GROUP:", a row
// "  NAME VALUE  what it does" an option) and what follows them.
struct HelpLayout {
    // The lines before the first blank line.
    std::vector<std::string> usage;
    // The paragraphs between the usage lines and the first table.
    std::string description;
    // Each table's title, without its colon.
    std::vector<std::string> sections;
    // The first column of every row, in order: "FILE", "-j N, --jobs N".
    std::vector<std::string> names;
    // What follows the last table.
    std::string closing;
};

// `help` as the layout reads it; text-mode line ends are taken as line feeds.
HelpLayout helpLayoutOf(const std::string& help);

}  // namespace testsupport
