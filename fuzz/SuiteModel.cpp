/*
 * Works out what a suite run over a test input file must give, without running the suite. The
 * file's lines become two lists paired by index, and each input's reference tokens, joined without
 * separators, are compared with its anticipated line. Verdict and printed blocks build up in the
 * same pass.
 */
#include "fuzz/SuiteModel.h"

#include <cstddef>

#include "fuzz/TextMode.h"
#include "interfaces/ResultBlock.h"
#include "tests/support/ReferenceTokenizer.h"

namespace fuzz {

namespace {

std::string referenceJoined(const std::string& text) {
    testsupport::ReferenceTokenizer reference(text, false);
    std::string joined;
    for (std::string token = reference.nextToken(); !token.empty(); token = reference.nextToken())
        joined += token;
    return joined;
}

}  // namespace

Cases casesOf(const std::string& bytes) {
    Cases cases;
    const std::string text = textModeView(bytes);
    bool nextIsInput = true;
    // The lines a, b, c give the inputs a and c and the anticipated b, so the last input can lack
    // a partner. A final line feed adds no empty line.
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

SuiteRun expectedRun(const Cases& cases) {
    SuiteRun run;
    run.passed = !cases.inputs.empty();
    for (std::size_t i = 0; i < cases.inputs.size(); ++i) {
        // An input without tokens joins to an empty string, so this flag is what keeps a missing
        // line from passing as an empty one.
        const bool hasAnticipated = i < cases.anticipated.size();
        const std::string anticipated = hasAnticipated ? cases.anticipated[i] : std::string();
        const std::string generated = referenceJoined(cases.inputs[i]);
        const bool passed = hasAnticipated && generated == anticipated;
        run.output += resultblock::text(passed, cases.inputs[i], generated, anticipated);
        run.passed = run.passed && passed;
    }
    return run;
}

}  // namespace fuzz
