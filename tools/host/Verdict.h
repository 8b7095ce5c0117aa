#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace host {

// What the child process that ran one library says about it once the test
// is deleted. A child that ends without leaving one did not finish.
struct Verdict {
    enum class Kind { Passed, Failed, CannotLoad, Threw };
    Kind kind = Kind::Failed;
    // Why it failed, could not load or what it threw; one line.
    std::string message;
};

// Writes `verdict` to `path`; false when the file cannot be written.
bool writeVerdict(const std::filesystem::path& path, const Verdict& verdict);

// The verdict in `path`, or nothing when there is none (or not a whole one).
std::optional<Verdict> readVerdict(const std::filesystem::path& path);

}  // namespace host
