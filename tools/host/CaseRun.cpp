/*
 * Reads a plug-in's case table and runs one of its cases by name. The name is turned into a table
 * index, the table's run function is called once per repeat, and each failed check comes back
 * through a callback that prints and collects it. The collected lines then decide the verdict.
 */
#include "tools/host/CaseRun.h"

#include <iostream>

#include "interfaces/CaseTable.h"

namespace host {

namespace {

using TableFunction = const testharness_case_table* (*)();

// Null when the symbol is absent, the function returns null or the version differs. The version is
// compared before any other field is read, as the layout depends on it.
const testharness_case_table* tableOf(platform::SharedLibrary& library) {
    const auto function = reinterpret_cast<TableFunction>(library.function(kTestharnessCaseTableSymbol));
    if (function == nullptr)
        return nullptr;
    const testharness_case_table* const table = function();
    return table != nullptr && table->version == kTestharnessCaseTableVersion ? table : nullptr;
}

// The failures of one case's runs, written out as they come.
struct Failures {
    std::vector<std::string> lines;
    std::string suffix;
};

// The table calls this back during a run; context is the Failures that runNamedCase passed along.
// Ending the line with endl flushes it, so it is out even if the case then brings the process
// down.
void takeFailure(void* context, const char* file, long line, const char* message) {
    auto& failures = *static_cast<Failures*>(context);
    failures.lines.push_back(std::string(file) + ":" + std::to_string(line) + ": " + message + failures.suffix);
    std::cout << failures.lines.back() << std::endl;
}

}  // namespace

std::vector<std::string> caseNamesOf(platform::SharedLibrary& library) {
    std::vector<std::string> names;
    if (const testharness_case_table* const table = tableOf(library)) {
        for (std::size_t i = 0; i < table->count; ++i)
            names.emplace_back(table->name(i));
    }
    return names;
}

Verdict runNamedCase(platform::SharedLibrary& library, const RunRequest& request,
                     const std::function<void()>& runEnded) {
    const std::vector<std::string> names = caseNamesOf(library);
    std::size_t index = 0;
    // The names keep the table's order, so the position found is also the index that run takes. Of
    // equal names the first is run.
    while (index < names.size() && names[index] != *request.caseName)
        ++index;
    if (index == names.size()) {
        const std::string message = request.library + " has no case " + *request.caseName;
        std::cerr << "testhost: " << message << "\n";
        return {Outcome::CannotLoad, message};
    }
    const testharness_case_table* const table = tableOf(library);
    Failures failures;
    for (long run = 1; run <= request.repeat; ++run) {
        // Set before the run because takeFailure appends it to each line, as in (run 2 of 3).
        if (request.repeat > 1)
            failures.suffix = " (run " + std::to_string(run) + " of " + std::to_string(request.repeat) + ")";
        table->run(index, &takeFailure, &failures);
        std::cout.flush();
        runEnded();
    }
    if (failures.lines.empty())
        return {Outcome::Passed, ""};
    // Counts failed checks over all runs, not failed runs: one check failing in each of 3 runs
    // gives 3 checks failed.
    const std::size_t count = failures.lines.size();
    return {
        Outcome::Failed, std::to_string(count) + (count == 1 ? " check failed" : " checks failed"), {}, failures.lines};
}

}  // namespace host
