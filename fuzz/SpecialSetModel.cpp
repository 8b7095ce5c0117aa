/*
 * Keeps a table of special bytes and a single-quote flag, and hands both to a tokenizer. Choosing
 * a mode or a set replaces the whole table, while setSingleQuotes() changes one entry, so the
 * order of calls matters.
 */
#include "fuzz/SpecialSetModel.h"

#include "tokenizer_test/tokenizer.h"

namespace fuzz {

namespace {

const std::string kBaseSet = "()[]{};.\n";
const std::string kModeOneExtras = "<>!";

}  // namespace

SpecialSetModel::SpecialSetModel() {
    use(kBaseSet);
}

void SpecialSetModel::setSpecialMode(std::int32_t mode) {
    use(mode == 1 ? kModeOneExtras + kBaseSet : kBaseSet);
}

void SpecialSetModel::setSpecialChars(const std::string& chars) {
    use(chars);
}

void SpecialSetModel::setSingleQuotes(bool on) {
    singleQuotes_ = on;
    // Turning the flag off makes the quote special even if the set chosen before lacked it.
    special_['\''] = !on;
}

void SpecialSetModel::applyTo(Tokenizer& tokenizer) const {
    std::string chars;
    for (std::size_t c = 0; c < special_.size(); ++c) {
        if (special_[c])
            chars += static_cast<char>(c);
    }
    // The flag first: setting it changes the set, which is then replaced.
    tokenizer.setSingleQuotes(singleQuotes_);
    tokenizer.setSpecialChars(chars);
}

void SpecialSetModel::use(const std::string& chars) {
    special_.fill(false);
    // Where char is signed, bytes from 0x80 up are negative and would index outside the table
    // without the cast.
    for (const char c : chars)
        special_[static_cast<unsigned char>(c)] = true;
}

}  // namespace fuzz
