// The test input reader and the tokenizer test driver over any file: the
// reader must give exactly the data lines before the first "@" line,
// alternating between inputs and anticipated outputs and appended after what
// the lists held; the driver's verdict and its standard output, the
// logger's result blocks, must be what the suite model works out with the
// reference tokenizer.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "fuzz/FuzzInput.h"
#include "fuzz/Require.h"
#include "fuzz/ScratchDir.h"
#include "fuzz/StdoutCapture.h"
#include "fuzz/SuiteModel.h"
#include "interfaces/ITest.h"
#include "interfaces/ITestGenerator.h"
#include "tests/support/TempDir.h"

namespace {

using fuzz::Cases;
using fuzz::Lines;
using fuzz::SuiteRun;

void checkGenerator(const std::string& path, const Cases& cases, const std::string& earlierEntry) {
    Lines inputs{earlierEntry};
    Lines anticipated;
    const std::unique_ptr<ITestGenerator> generator(ITestGenerator::createGenerator());
    generator->generate(inputs, anticipated, path);

    Lines expectedInputs{earlierEntry};
    expectedInputs.insert(expectedInputs.end(), cases.inputs.begin(), cases.inputs.end());
    fuzz::require(inputs == expectedInputs, "inputs are the odd data lines, appended");
    fuzz::require(anticipated == cases.anticipated, "anticipated outputs are the even data lines");
}

// The driver reads ..\TestInputs.txt: run it from a directory below the
// file, with its standard output captured.
SuiteRun runDriver() {
    const std::filesystem::path below = fuzz::scratchDir().path() / "work";
    std::filesystem::create_directories(below);
    const testsupport::ScopedWorkingDirectory inBelow(below);
    const fuzz::StdoutCapture capture;
    const std::unique_ptr<ITest> test(ITest::create());
    SuiteRun run;
    run.passed = test->run();
    run.output = capture.text();
    return run;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::FuzzInput input(data, size);
    const std::string earlierEntry = input.text(4);
    const std::string bytes = input.rest();
    const std::string path = fuzz::scratchDir().write("TestInputs.txt", bytes).string();
    const Cases cases = fuzz::casesOf(bytes);
    checkGenerator(path, cases, earlierEntry);

    const SuiteRun expected = fuzz::expectedRun(cases);
    const SuiteRun actual = runDriver();
    fuzz::require(actual.passed == expected.passed,
                  "the driver passes exactly when there is a case and every case passes");
    fuzz::require(actual.output == expected.output, "the driver prints the logger's block for every input, in order");
    return 0;
}
