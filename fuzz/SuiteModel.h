#pragma once

#include <string>
#include <vector>

namespace fuzz {

using Lines = std::vector<std::string>;

// The cases of a test input file: its data lines taken in turn as an input
// and an anticipated output.
struct Cases {
    Lines inputs;
    Lines anticipated;
};

// A run of the tokenizer test suite: its verdict and what it printed to
// standard output.
struct SuiteRun {
    bool passed = false;
    std::string output;
};

// The cases of a test input file holding `bytes`: its lines as a text-mode
// reader delivers them, up to the terminator line "@".
Cases casesOf(const std::string& bytes);

// The run of the suite over `cases`, worked out with the reference tokenizer
// and the logger's four-line block: one block per input in order, an input
// without an anticipated output logged as failed with an empty one; it
// passes when there is a case and every case does.
SuiteRun expectedRun(const Cases& cases);

}  // namespace fuzz
