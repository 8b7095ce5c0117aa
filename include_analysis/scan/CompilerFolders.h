#pragma once

#include <vector>

#include "include_analysis/preprocessor/CompileCommand.h"
#include "include_analysis/preprocessor/MsvcPredefines.h"
#include "include_analysis/scan/CompileCommands.h"

namespace analyze {

// The command of a database entry as its preprocessor reads it; a cl entry
// stands for cl of `msvcVersion`.
preprocessor::CompileCommand preprocessorCommand(const CompileEntry& entry,
                                                 unsigned msvcVersion = preprocessor::kDefaultMsvcVersion);

// Adds to each entry's folders those its compiler searches of its own (its
// -E -v), so that a quoted "stdio.h" is found where the compiler finds it;
// each distinct compiler and arguments is asked once. An entry whose
// compiler cannot be run keeps its folders, and `notice` is told the
// compiler and why, once for each.
void addCompilerFolders(std::vector<CompileEntry>& entries, const EntryNotice& notice);

}  // namespace analyze
