#pragma once

#include <string>

namespace testsupport {

// testhost's standard output with each status line it prints after a
// library ("2/4 lib.so ...***Crashed     0.01 sec") as "[2/4 Crashed]",
// so that a test can compare the output whole without the times. A line
// that only looks like a status line, in another layout, stays as it is.
std::string withPlainStatusLines(const std::string& output);

}  // namespace testsupport
