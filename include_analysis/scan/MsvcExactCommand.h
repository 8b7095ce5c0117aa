#pragma once

#include "include_analysis/preprocessor/CompileCommand.h"
#include "include_analysis/scan/CompileCommands.h"

namespace analyze {

// The command of a cl or clang-cl entry as --exact's preprocessor reads it:
// /D and /U in order, /FI, /I, the system folders (/external:I, -imsvc,
// INCLUDE unless /X), names as Windows compares them; the language (/TP,
// /TC, else the file's ending) and the options that change what the
// compiler predefines (/std:, /Zc:, /GR, /EH, /MD, --target, -m, ...) for
// asking clang-cl, or for cl's table at `msvcVersion`.
preprocessor::CompileCommand msvcPreprocessorCommand(const CompileEntry& entry, unsigned msvcVersion);

}  // namespace analyze
