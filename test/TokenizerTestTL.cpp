#include "test/TokenizerTestTL.h"

#include <iostream>

ITestLogger* ITestLogger::createLog() {
    return new TokenizerTestTL();
}

// Labels are padded to 20 columns so that every value starts in column 21;
// two empty lines separate one block from the next.
void TokenizerTestTL::log(bool passed, std::string input, std::string generatedOutput, std::string anticipatedOutput) {
    std::cout << "Passed/Failed:      " << passed << "\n"
              << "Test Input:         " << input << "\n"
              << "Generated Output:   " << generatedOutput << "\n"
              << "Anticipated Output: " << anticipatedOutput << "\n\n\n";
}
