#pragma once

namespace analyze {

// The answer of one run, for scripts: 0 and 1 say whether the analysis is
// complete, 2 that the request could not be answered.
constexpr int kNothingMissing = 0;
constexpr int kSomethingMissing = 1;
constexpr int kNoChain = 1;
constexpr int kBadRequest = 2;

}  // namespace analyze
