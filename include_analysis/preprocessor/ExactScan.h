#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "include_analysis/preprocessor/CompileCommand.h"
#include "include_analysis/preprocessor/CompilerProbe.h"
#include "include_analysis/preprocessor/SourceFiles.h"
#include "include_analysis/preprocessor/TranslationUnitWalk.h"

namespace preprocessor {

// An include directive some unit took, by the paths of its file and of the
// file it names, and how many units took it.
struct CountedInclude {
    std::string from;
    unsigned line = 0;
    std::string to;
    bool conditional = false;
    std::size_t units = 0;
};

// What the walks of a compile database found: each unit's files (their
// `taken` left empty), and every include some unit took, sorted by file,
// line and the file it names.
struct ExactWalk {
    std::vector<UnitFiles> units;
    std::vector<CountedInclude> includes;
};

// The units each thread of a run's walk is given at least, as analyze
// walks a database. A thread's first units find few headers walked and
// walk them again; below this many a thread costs more than it saves.
constexpr std::size_t kUnitsPerWalkThread = 48;

// The threads worth starting to walk `units` units, one for every
// `unitsPerThread` of them, at most `most`.
std::size_t walkThreadsFor(std::size_t units, std::size_t most, std::size_t unitsPerThread = kUnitsPerWalkThread);

// The translation units of a compile database, each walked as its compiler
// walks it, on at most `threads` threads. Each compiler setup is asked of
// the compiler once and each file scanned once for the whole run. The
// distinct setups are asked side by side, and the first unit of each walked
// before the others, side by side but for the very first; the rest are
// walked on one thread for every `unitsPerThread` of them. The units are in
// the commands' order. Throws CompilerError for the first command (in that
// order) whose compiler cannot be run.
ExactWalk walkTranslationUnits(const std::vector<CompileCommand>& commands, std::size_t threads,
                               std::size_t unitsPerThread = 1);

}  // namespace preprocessor
