#pragma once

#include <optional>
#include <string>
#include <vector>

namespace analyze {

enum class OutputFormat { text, json, dot };

// What the command line asks for.
struct Options {
    std::string directory;
    std::vector<std::string> packages;
    bool external = false;
    bool repeats = false;
    bool cycles = false;
    // Empty, or the two names of --why.
    std::vector<std::string> why;
    std::optional<std::string> dependentsOf;
    OutputFormat format = OutputFormat::text;
};

// The options, or the exit status when the program is done already: after
// --help (printed to standard output) or a command line that is wrong (the
// cause printed to standard error).
struct ParsedCommandLine {
    std::optional<Options> options;
    int exitStatus = 0;
};

ParsedCommandLine parseCommandLine(int argc, const char* const* argv);

}  // namespace analyze
