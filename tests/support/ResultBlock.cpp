/*
 * Joins four labels, each padded to 20 columns, with their values; the last three newlines end the
 * line and add two empty ones.
 */
#include "tests/support/ResultBlock.h"

namespace testsupport {

std::string resultBlock(bool passed, const std::string& input, const std::string& generated,
                        const std::string& anticipated) {
    return std::string("Passed/Failed:      ") + (passed ? "1" : "0") + "\n" + "Test Input:         " + input + "\n" +
           "Generated Output:   " + generated + "\n" + "Anticipated Output: " + anticipated + "\n\n\n";
}

}  // namespace testsupport
