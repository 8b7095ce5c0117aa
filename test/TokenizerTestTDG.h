#pragma once

#include <string>
#include <vector>

#include "interfaces/ITestGenerator.h"

// Reads the tokenizer test's cases from a text file: odd-numbered lines are
// inputs, even-numbered lines their anticipated outputs, up to the line "@".
class TokenizerTestTDG : public ITestGenerator {
public:
    void generate(std::vector<std::string>& inputs, std::vector<std::string>& anticipatedOutputs,
                  std::string path) override;
};
