#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "include_analysis/graph/IncludeGraph.h"
#include "include_analysis/reports/OutputFormats.h"
#include "include_analysis/scan/TreeScan.h"
#include "rootline/DependencyAnalyzer.h"

namespace analyze {

// What the command line asks for: the one-directory mode (a DIRECTORY) or
// the tree mode (--tree ROOT), and of either the questions and the format.
struct Options {
    // The one-directory mode.
    std::string directory;
    std::vector<std::string> packages;
    bool external = false;
    bool repeats = false;
    // The longest repeat-keeping list to build. A list of N names costs 32 N
    // bytes (a std::string each, on a 64-bit system) while every name fits
    // in a string's own 15 bytes, and a longer name its length again, give
    // or take 16: by default about 1 GiB, where the analyzer's most would
    // take 8.
    static constexpr std::size_t kDefaultMaxListLength = std::size_t{1} << 25;
    std::size_t maxListLength = kDefaultMaxListLength;

    // The tree mode: set when --tree was given; `scan.root` is its ROOT.
    bool tree = false;
    TreeScanOptions scan;
    Granularity granularity = Granularity::component;
    // Each compile database entry walked as its compiler walks it.
    bool exact = false;
    // Paths, or the one path "-" for standard input's lines.
    std::vector<std::string> affectedBy;
    bool closure = false;
    std::optional<std::string> rules;
    // Only the includes outside any conditional count.
    bool unconditional = false;
    // What the includes cost a build: the first `top` rows of each list in
    // text; with `history`, the hotspots of the commits it names.
    bool cost = false;
    std::size_t top = 20;
    std::optional<std::string> history;
    bool failOnCycles = false;
    bool failOnMissing = false;
    // The view of the graph shown: without the nodes matching `exclude`,
    // the neighbourhood of `focus` up to `depth` includes away, without the
    // includes that others imply (`reduce`); the picture clustered by
    // folders.
    std::vector<std::string> exclude;
    std::optional<std::string> focus;
    std::size_t depth = 1;
    bool reduce = false;
    bool cluster = false;

    // The questions, of either mode.
    bool cycles = false;
    // Empty, or the two names of --why.
    std::vector<std::string> why;
    std::optional<std::string> dependentsOf;
    bool levels = false;
    // One of outputFormats(); text when none is asked for.
    const OutputFormat* format = &outputFormats().front();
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
