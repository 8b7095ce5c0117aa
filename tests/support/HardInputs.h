#pragma once

#include <cstddef>
#include <string>

#include "tests/support/Sanitizers.h"

// Inputs no user writes by hand, for every reader of the system: noise and
// lines far longer than any block a reader takes at a time.
namespace testsupport {

// Random bytes without those that would start an include line or a text
// mode line end, nor Ctrl-Z, at which Windows's text mode ends a file, so
// that what a reader makes of them is known on every platform. The same
// bytes every run.
std::string randomBytes(std::size_t size);

inline constexpr std::size_t kHugeLine = std::size_t{100} * 1000 * 1000;

// An unoptimized build under AddressSanitizer takes some 80 ns a byte
// through the tokenizer: there the token is 16 MB long, so that the test
// stays quick. The other builds, and check-memory.sh, take the 100 MB.
#if defined(HARNESS_UNDER_ASAN)
inline constexpr std::size_t kHugeToken = std::size_t{16} * 1000 * 1000;
#else
inline constexpr std::size_t kHugeToken = kHugeLine;
#endif

// One line of `size` bytes: `head`, `fill` repeated, `tail`.
std::string hugeLine(const std::string& head, char fill, const std::string& tail, std::size_t size = kHugeLine);

}  // namespace testsupport
