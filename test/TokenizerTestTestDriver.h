#pragma once

#include <memory>
#include <string>

#include "interfaces/ITest.h"
#include "interfaces/ITestGenerator.h"
#include "interfaces/ITestLogger.h"

// Runs every case of "..\TestInputs.txt" through the tokenizer, joins the
// tokens and compares them with the anticipated output; passes when there
// was at least one case and every case passed.
class TokenizerTestTestDriver : public ITest {
public:
    TokenizerTestTestDriver();
    ~TokenizerTestTestDriver() override;
    TokenizerTestTestDriver(const TokenizerTestTestDriver&) = delete;
    TokenizerTestTestDriver& operator=(const TokenizerTestTestDriver&) = delete;

    bool run() override;

private:
    // Declared in the order of creation, which the constructor's
    // initializers follow: the logger, then the generator.
    std::unique_ptr<ITestLogger> logger_;
    std::unique_ptr<ITestGenerator> generator_;
};
