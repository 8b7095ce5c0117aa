#pragma once

#include <optional>
#include <string>
#include <vector>

#include "include_analysis/preprocessor/TranslationUnitWalk.h"

namespace preprocessor {

// Whether `compiler` can be found on PATH.
bool hasCompiler(const std::string& compiler);

// What `compiler arguments... -M source` lists, absolute and normal, the
// source left out, each once in its order; nothing when it fails (a
// failure of the test that says what the compiler said).
std::optional<std::vector<std::string>> compilerDependencies(const std::string& compiler,
                                                             const std::vector<std::string>& arguments,
                                                             const std::string& source);

// The unit `compiler arguments... source` compiles, walked here, run from `directory`.
UnitFiles walkOne(const std::string& compiler, const std::vector<std::string>& arguments, const std::string& source,
                  const std::string& directory);

}  // namespace preprocessor
