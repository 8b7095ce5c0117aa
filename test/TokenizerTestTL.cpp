/*
 * Supplies the logger behind ITestLogger: createLog returns a new object that its caller must
 * delete, as the driver's unique_ptr does.
 */
#include "test/TokenizerTestTL.h"

#include <iostream>

#include "interfaces/ResultBlock.h"

ITestLogger* ITestLogger::createLog() {
    return new TokenizerTestTL();
}

void TokenizerTestTL::log(bool passed, std::string input, std::string generatedOutput, std::string anticipatedOutput) {
    resultblock::writeVerbatim(std::cout, passed, input, generatedOutput, anticipatedOutput);
}
