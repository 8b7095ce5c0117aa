#include <iostream>
#include <string>
#include <vector>

#include "interfaces/CaseTable.h"
#include "interfaces/Cases.h"
#include "interfaces/ITest.h"
#include "interfaces/ResultBlock.h"

// What a plug-in made of cases (interfaces/Cases.h) gets from the SDK
// instead of a factory of its own: the case table, by which testhost runs
// each case by itself, and ITest::create, for any host that knows only
// ITest. Each such plug-in compiles this file (interface_members,
// interfaces/CMakeLists.txt).

namespace {

using testharness::detail::registry;

const char* caseName(std::size_t index) {
    return registry()[index].name;
}

int runCase(std::size_t index, testharness_failure_sink sink, void* context) {
    try {
        const std::vector<testharness::Failure> failures = testharness::detail::run(registry()[index]);
        for (const testharness::Failure& failure : failures)
            sink(context, failure.file.c_str(), failure.line, failure.message.c_str());
        return failures.empty() ? 1 : 0;
    } catch (const std::exception& error) {
        // Out of memory while recording the failures.
        sink(context, registry()[index].file, registry()[index].line, error.what());
        return 0;
    }
}

// A result block per case, in the order declared: its name, what failed
// ("passed" when nothing did) and "passed".
class CasesTest : public ITest {
public:
    bool run() override {
        if (registry().empty()) {
            std::cerr << "this plug-in holds no case\n";
            return false;
        }
        bool allPassed = true;
        for (const testharness::detail::Case& testCase : registry()) {
            const std::vector<testharness::Failure> failures = testharness::detail::run(testCase);
            std::string failed;
            for (const testharness::Failure& failure : failures)
                failed += (failed.empty() ? "" : "\n") + testharness::failureLine(failure);
            resultblock::write(std::cout, failures.empty(), testCase.name, failures.empty() ? kPassed : failed,
                               kPassed);
            allPassed = allPassed && failures.empty();
        }
        std::cout.flush();
        return allPassed;
    }

private:
    static constexpr const char* kPassed = "passed";
};

}  // namespace

const testharness_case_table* testharness_cases() {
    static testharness_case_table table{kTestharnessCaseTableVersion, 0, &caseName, &runCase};
    table.count = registry().size();
    return &table;
}

ITest* ITest::create() {
    return new CasesTest();
}
