#include "test/TokenizerTestTestDriver.h"

#include <vector>

#include "test/JoinedTokens.h"

namespace {

const char* const kTestInputPath = "..\\TestInputs.txt";

}  // namespace

ITest* ITest::create() {
    return new TokenizerTestTestDriver();
}

TokenizerTestTestDriver::TokenizerTestTestDriver()
    : logger_(ITestLogger::createLog()), generator_(ITestGenerator::createGenerator()) {}

// The suite's calling order is fixed: construction obtains the logger and
// then the generator, destruction deletes the logger and then the
// generator, so that an implementation doing work when it is deleted knows
// which of the two is still there. Members alone would go in reverse order
// of declaration, generator first, so the destructor releases them itself.
TokenizerTestTestDriver::~TokenizerTestTestDriver() {
    logger_.reset();
    generator_.reset();
}

bool TokenizerTestTestDriver::run() {
    std::vector<std::string> inputs;
    std::vector<std::string> anticipatedOutputs;
    generator_->generate(inputs, anticipatedOutputs, kTestInputPath);
    if (inputs.empty())
        return false;

    bool allPassed = true;
    for (std::size_t i = 0; i < inputs.size(); ++i) {
        // An input without an anticipated output cannot pass; it is logged
        // with an empty one rather than read past the end of the list.
        const bool hasAnticipated = i < anticipatedOutputs.size();
        const std::string anticipated = hasAnticipated ? anticipatedOutputs[i] : std::string();
        const std::string generated = joinedTokens(inputs[i]);
        const bool passed = hasAnticipated && generated == anticipated;
        logger_->log(passed, inputs[i], generated, anticipated);
        allPassed = allPassed && passed;
    }
    return allPassed;
}
