// The tokenizer over a string source, under every special-set mode and
// single-quote setting, with the properties of drainChecked; the same
// tokens from a tokenizer given directly the special set and single-quote
// flag that the sequence of settings must leave; and the same tokens and
// counters as the reference tokenizer.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/DrainChecked.h"
#include "fuzz/FuzzInput.h"
#include "fuzz/ReferenceCheck.h"
#include "fuzz/Require.h"
#include "fuzz/TokenizerSettings.h"
#include "tokenizer_test/tokenizer.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::FuzzInput input(data, size);
    const fuzz::TokenizerSettings settings(input);
    const std::string text = input.rest();
    Tokenizer tokenizer(text, false);
    settings.applyTo(tokenizer);
    const std::vector<std::string> tokens = fuzz::drainChecked(tokenizer, text, settings);

    Tokenizer direct(text, false);
    settings.expected().applyTo(direct);
    fuzz::require(fuzz::drainChecked(direct, text, settings) == tokens, "the settings leave the expected set");

    fuzz::requireAgreement(text, false, settings);
    return 0;
}
