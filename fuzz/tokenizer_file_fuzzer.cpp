// The tokenizer over a file source: besides the properties of drainChecked,
// a file must give exactly the tokens and counts of a string source holding
// the file's text as a text-mode read delivers it, and the tokens and
// counters of the reference tokenizer reading the same file.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/DrainChecked.h"
#include "fuzz/FuzzInput.h"
#include "fuzz/ReferenceCheck.h"
#include "fuzz/Require.h"
#include "fuzz/ScratchDir.h"
#include "fuzz/TextMode.h"
#include "fuzz/TokenizerSettings.h"
#include "tokenizer_test/tokenizer.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::FuzzInput input(data, size);
    const fuzz::TokenizerSettings settings(input);
    const std::string bytes = input.rest();
    const std::string text = fuzz::textModeView(bytes);

    const std::string path = fuzz::scratchDir().write("source.c", bytes).string();
    Tokenizer fromFile(path, true);
    settings.applyTo(fromFile);
    const std::vector<std::string> fileTokens = fuzz::drainChecked(fromFile, text, settings);

    Tokenizer fromString(text, false);
    settings.applyTo(fromString);
    const std::vector<std::string> stringTokens = fuzz::drainChecked(fromString, text, settings);

    fuzz::require(fileTokens == stringTokens, "a file gives the tokens of its text");
    fuzz::require(fromFile.braceLevel() == fromString.braceLevel(), "a file gives the brace level of its text");

    fuzz::requireAgreement(path, true, settings);
    return 0;
}
