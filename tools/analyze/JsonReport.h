#pragma once

#include "tools/analyze/Analysis.h"

namespace analyze {

// The whole analysis as one JSON document on standard output; returns the
// exit status. Strings are ASCII: every other character is a \u escape, and
// a byte outside well-formed UTF-8 is the character U+00XX of its value.
int printJson(Analysis& analysis);

}  // namespace analyze
