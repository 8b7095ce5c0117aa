#pragma once

#include <iosfwd>
#include <string_view>
#include <vector>

#include "include_analysis/reports/GraphDocument.h"

namespace analyze {

// What a format needs to have something to show.
enum class FormatScope { eitherMode, tree, exact };

// One way to write a whole analysis: what the command line, its help and
// the run take from one place.
struct OutputFormat {
    // As --format takes it.
    const char* name;
    // What it prints, as the help's list of formats names it.
    const char* help;
    // Only a tree has what it shows, or only a tree walked with --exact.
    FormatScope scope;
    void (*write)(std::ostream& out, const GraphDocument& document);
};

// Every format, the default (text) first, in the order the help names them.
const std::vector<OutputFormat>& outputFormats();

// The format called `name`; null when there is none.
const OutputFormat* outputFormatNamed(std::string_view name);

}  // namespace analyze
