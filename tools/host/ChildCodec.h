#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "tools/host/Outcome.h"

// What the parent asks of the child process that runs one library, and what
// the child answers: the request goes as the child's command line, the
// answer as a verdict file. Each is written and read here, side by side.
namespace host {

// What to run of one library, as the command line asked for it.
struct RunRequest {
    // The library as the user named it, relative to where testhost started.
    std::string library;
    // The only factory to try (ITest::<factory>); by default create, then createTest.
    std::optional<std::string> factory;
    long repeat = 1;
    std::optional<std::string> workdir;
    // Only load the library and find the factory and its cases (--list):
    // no test is created.
    bool listOnly = false;
    // The one named case to run (interfaces/CaseTable.h) instead of the test.
    std::optional<std::string> caseName;
};

// The request to a child: the run, and the file to leave the verdict in.
struct ChildRequest {
    RunRequest run;
    std::string verdictFile;
    // The token the child writes to standard output after each run
    // (RunMarks.h), for the parent to take out again; none when empty.
    std::string runMark;
};

// The first argument of a child's command line, by which testhost knows
// that it is to run one library itself.
inline constexpr const char* kRunHereOption = "--run-here";

// The arguments, after the program's name, that start a child for `request`.
std::vector<std::string> childArguments(const ChildRequest& request);

// The request that `arguments` (after the program's name) make, or nothing
// when they are not ones that childArguments writes.
std::optional<ChildRequest> readChildArguments(const std::vector<std::string>& arguments);

// What the child says about the library once the test is deleted. A child
// that ends without leaving one did not finish.
struct Verdict {
    Verdict() = default;
    Verdict(Outcome told, std::string why, std::vector<std::string> named = {}, std::vector<std::string> failed = {})
        : outcome(told), message(std::move(why)), cases(std::move(named)), failures(std::move(failed)) {}

    // Passed, Failed, CannotLoad or Threw: the outcomes a child can tell.
    Outcome outcome = Outcome::Failed;
    // Why it failed, cannot load or what it threw; for a library only
    // listed, the factory it resolves to.
    std::string message;
    // For a library only listed, its named cases (none when it has no case table).
    std::vector<std::string> cases;
    // For a named case run, its failed checks, each "file:line: what failed".
    std::vector<std::string> failures;
};

// Writes `verdict` to `path`; false when it cannot be written, or is of an
// outcome that a child does not tell.
bool writeVerdict(const std::filesystem::path& path, const Verdict& verdict);

// The verdict in `path`, or nothing when there is none (or not a whole one).
std::optional<Verdict> readVerdict(const std::filesystem::path& path);

}  // namespace host
