#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "rootline/DependencyAnalyzer.h"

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
    // The longest repeat-keeping list to build.
    std::size_t maxListLength = DependencyAnalyzer::kMaxListLength;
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
