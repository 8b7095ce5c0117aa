#pragma once

namespace analyze {

// analyze's answer, for scripts: 0 and 1 say whether the analysis is
// complete (or, for a tree, whether its gates hold), 2 that the request
// could not be answered.
constexpr int kNothingMissing = 0;
constexpr int kSomethingMissing = 1;
constexpr int kNoChain = 1;
// A tree's gate failed (a rule, a cycle, a missing include) or a file of it
// could not be read.
constexpr int kGateFailed = 1;
constexpr int kBadRequest = 2;

}  // namespace analyze
