#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace host {

// One case as the tokenizer test suite's logger prints it: four labelled
// lines and two empty ones.
struct ResultBlock {
    bool passed = false;
    std::string input;
    std::string generatedOutput;
    std::string anticipatedOutput;
};

// The blocks that `output` consists of, with its lines ended by `lineEnd`;
// nothing when `output` holds anything else or no block at all.
std::optional<std::vector<ResultBlock>> parseResultBlocks(std::string_view output, std::string_view lineEnd);

}  // namespace host
