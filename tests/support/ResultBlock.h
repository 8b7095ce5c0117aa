#pragma once

#include <string>

namespace testsupport {

// One result block as the tokenizer test's logger prints it, with the line
// ends of a Linux standard output.
std::string resultBlock(bool passed, const std::string& input, const std::string& generated,
                        const std::string& anticipated);

}  // namespace testsupport
