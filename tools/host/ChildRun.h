#pragma once

#include <chrono>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "tools/host/LibraryOutcome.h"
#include "tools/host/RunRequest.h"

namespace host {

// The hidden options with which testhost starts itself to run one library.
inline constexpr const char* kRunHereOption = "--run-here";
inline constexpr const char* kVerdictFileOption = "--verdict-file";

// Runs `request` in a child process of this program, started with the
// hidden options and ended when `timeout` passes. The child's standard
// output goes to `echo` as it arrives and is kept in the outcome.
LibraryOutcome runInChildProcess(const RunRequest& request, std::optional<double> timeoutSeconds, std::ostream& echo);

// The command-line arguments that make a child run `request` and leave its
// verdict in `verdictFile`.
std::vector<std::string> childArguments(const RunRequest& request, const std::string& verdictFile);

}  // namespace host
