/*
 * Keeps a 256-entry table of special bytes and a single-quote flag. Naming a set rebuilds the
 * whole table while a quote setting edits one entry, so the order of the calls decides the result.
 */
#include "fuzz/TokenCharSetModel.h"

#include "tokenizer_test/tokenizer.h"

namespace fuzz {

namespace {

const std::string kBaseSet = "()[]{};.\n";
const std::string kModeOneExtras = "<>!";

}  // namespace

TokenCharSetModel::TokenCharSetModel() {
    use(kBaseSet);
}

void TokenCharSetModel::setSpecialMode(std::int32_t mode) {
    use(mode == 1 ? kModeOneExtras + kBaseSet : kBaseSet);
}

void TokenCharSetModel::setSpecialChars(const std::string& chars) {
    use(chars);
}

void TokenCharSetModel::setSingleQuotes(bool on) {
    singleQuotes_ = on;
    // An apostrophe is special exactly while single quotes are off, until a later set call
    // overwrites this entry.
    special_['\''] = !on;
}

void TokenCharSetModel::applyTo(Tokenizer& tokenizer) const {
    std::string chars;
    for (std::size_t c = 0; c < special_.size(); ++c) {
        if (special_[c])
            chars += static_cast<char>(c);
    }
    // The flag first: setting it changes the set, which is then replaced.
    tokenizer.setSingleQuotes(singleQuotes_);
    tokenizer.setSpecialChars(chars);
}

void TokenCharSetModel::use(const std::string& chars) {
    special_.fill(false);
    // The cast keeps the index within 0 to 255 where char is signed.
    for (const char c : chars)
        special_[static_cast<unsigned char>(c)] = true;
}

}  // namespace fuzz
