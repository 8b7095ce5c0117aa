#pragma once

#include <string>

#include "tools/analyze/Analysis.h"

namespace analyze {

// The answers to the questions one may ask of a complete analysis, in text.
// Each returns the exit status.

// Each group of mutually dependent packages, then one shortest cycle
// through its first name.
int printCycles(const Analysis& analysis);

// One shortest include chain from `from` to `to` on one line.
int printWhy(const Analysis& analysis, const std::string& from, const std::string& to);

// The packages that depend on `name`.
int printDependents(const Analysis& analysis, const std::string& name);

}  // namespace analyze
