#pragma once

#include <cstddef>
#include <vector>

#include "include_analysis/preprocessor/CompileCommand.h"
#include "include_analysis/preprocessor/CompilerProbe.h"
#include "include_analysis/preprocessor/SourceFiles.h"
#include "include_analysis/preprocessor/TranslationUnitWalk.h"

namespace preprocessor {

// The translation units of a compile database, each walked as its compiler
// walks it, on `threads` threads. Each compiler setup is asked of the
// compiler once and each file scanned once for the whole run. The answers
// are in the commands' order. Throws CompilerError for the first command
// (in that order) whose compiler cannot be run.
std::vector<UnitFiles> walkTranslationUnits(const std::vector<CompileCommand>& commands, std::size_t threads);

}  // namespace preprocessor
