#pragma once

#include <array>
#include <cstdint>
#include <string>

class Tokenizer;

namespace fuzz {

// The characters that are tokens of their own (the special set) after the
// setting calls, worked out on its own: it takes the same calls as a
// tokenizer.
class TokenCharSetModel {
public:
    TokenCharSetModel();

    void setSpecialMode(std::int32_t mode);
    void setSpecialChars(const std::string& chars);
    void setSingleQuotes(bool on);

    bool isSpecial(char c) const { return special_[static_cast<unsigned char>(c)]; }
    bool singleQuotes() const { return singleQuotes_; }
    // Sets `tokenizer` up directly with the flag and set worked out here.
    void applyTo(Tokenizer& tokenizer) const;

private:
    void use(const std::string& chars);

    std::array<bool, 256> special_{};
    bool singleQuotes_ = true;
};

}  // namespace fuzz
