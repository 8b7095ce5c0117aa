#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "include_analysis/scan/ChangeHistory.h"
#include "include_analysis/scan/TreeAnalysis.h"
#include "include_analysis/scan/UnitIncludes.h"

namespace analyze {

// A file a build opens: its size and how often the build parses it.
struct FileCost {
    std::string name;
    // As wc -l counts them: line feeds.
    std::size_t lines = 0;
    std::size_t bytes = 0;
    // How many translation units open it.
    std::size_t translationUnits = 0;
    // lines * translationUnits.
    std::size_t parsedLines = 0;
};

// An include directive a build takes, by its file and line, and what it costs.
struct DirectiveCost {
    std::string file;
    std::size_t line = 0;
    // The file it names; the first by name where units find different ones.
    std::string target;
    // How many translation units take it.
    std::size_t translationUnits = 0;
    // How much the build's totalLines would fall without this one
    // directive, every other include taken as now.
    std::size_t saving = 0;
};

// A file that changed in the history read, and what its changes cost.
struct Hotspot {
    std::string name;
    // Commits that touch it.
    std::size_t changes = 0;
    // The lines of the translation units that open it: what one change to
    // it has the build parse again.
    std::size_t rebuildLines = 0;
    // changes * rebuildLines.
    std::size_t score = 0;
};

// What the includes cost a full build: each list largest first.
struct BuildCost {
    std::size_t translationUnits = 0;
    // Over the units: the lines of its source and of every file it opens,
    // each file once per unit.
    std::size_t totalLines = 0;
    // By parsedLines.
    std::vector<FileCost> files;
    // By saving.
    std::vector<DirectiveCost> includes;
    // By score; only when a history was read.
    std::optional<std::vector<Hotspot>> hotspots;
};

// The cost of building `units`, the translation units of `analysis`, each
// file read once (a file that cannot be read counts as empty), the units
// worked out on `threads` threads. Each directive's saving comes from the
// dominators of each unit's include graph (with a node of its own for each
// directive): the files only that directive's node leads to. With
// `changes`, the hotspots of the files of the graph that changed.
BuildCost buildCost(const TreeAnalysis& analysis, const std::vector<UnitIncludes>& units, const FileChanges* changes,
                    std::size_t threads);

}  // namespace analyze
