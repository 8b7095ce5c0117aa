#pragma once

#include <string>
#include <vector>

#include "tests/support/Process.h"

namespace testsupport {

// The built testhost run with `arguments`, each quoted as one.
ProcessResult runTesthost(const std::vector<std::string>& arguments);

}  // namespace testsupport
