/*
 * Raises lower-case letters at the start or after a space, in one pass.
 */
#include "Capitalize.h"

#include <cctype>
#include <stdexcept>

std::string capitalize(std::string text) {
    if (text.find('\n') != std::string::npos)
        throw std::invalid_argument("capitalize: more than one line");
    bool wordStart = true;
    for (char& c : text) {
        // A negative char would be undefined behaviour in islower and toupper.
        const auto byte = static_cast<unsigned char>(c);
        if (wordStart && std::islower(byte) != 0)
            c = static_cast<char>(std::toupper(byte));
        wordStart = c == ' ';
    }
    return text;
}
