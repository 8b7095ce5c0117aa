#pragma once

#include <string>

#include "interfaces/ITestLogger.h"

// Writes one four-line result block per test case to standard output.
class TokenizerTestTL : public ITestLogger {
public:
    void log(bool passed, std::string input, std::string generatedOutput, std::string anticipatedOutput) override;
};
