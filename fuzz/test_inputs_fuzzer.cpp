// The test input reader and the tokenizer test driver over any file: the
// reader must give exactly the data lines before the first "@" line,
// alternating between inputs and anticipated outputs and appended after what
// the lists held; the driver must pass exactly when there is a case and every
// input has an anticipated output equal to its joined tokens.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "fuzz/FuzzInput.h"
#include "fuzz/Require.h"
#include "fuzz/ScratchDir.h"
#include "fuzz/TextMode.h"
#include "interfaces/ITest.h"
#include "interfaces/ITestGenerator.h"
#include "test/JoinedTokens.h"
#include "tests/support/TempDir.h"

namespace {

using Lines = std::vector<std::string>;

struct Cases {
    Lines inputs;
    Lines anticipated;
};

// The cases of a test input file holding `bytes`: its lines as a text-mode
// reader delivers them, up to the terminator line, taken in turn as an input
// and an anticipated output.
Cases casesOf(const std::string& bytes) {
    Cases cases;
    const std::string text = fuzz::textModeView(bytes);
    bool nextIsInput = true;
    for (std::size_t start = 0; start < text.size();) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        const std::string line = text.substr(start, end - start);
        if (line == "@")
            break;
        (nextIsInput ? cases.inputs : cases.anticipated).push_back(line);
        nextIsInput = !nextIsInput;
        start = end + 1;
    }
    return cases;
}

bool shouldPass(const Cases& cases) {
    if (cases.inputs.empty())
        return false;
    for (std::size_t i = 0; i < cases.inputs.size(); ++i) {
        if (i >= cases.anticipated.size() || joinedTokens(cases.inputs[i]) != cases.anticipated[i])
            return false;
    }
    return true;
}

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

// The driver reads ..\TestInputs.txt: run it from a directory below the file.
bool runDriver() {
    const std::filesystem::path below = fuzz::scratchDir().path() / "work";
    std::filesystem::create_directories(below);
    const testsupport::ScopedWorkingDirectory inBelow(below);
    const std::unique_ptr<ITest> test(ITest::create());
    return test->run();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::FuzzInput input(data, size);
    const std::string earlierEntry = input.text(4);
    const std::string bytes = input.rest();
    const std::string path = fuzz::scratchDir().write("TestInputs.txt", bytes).string();
    const Cases cases = casesOf(bytes);
    checkGenerator(path, cases, earlierEntry);
    fuzz::require(runDriver() == shouldPass(cases), "the driver passes exactly when every case does");
    return 0;
}
