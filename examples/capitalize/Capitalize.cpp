/*
 * Walks the text once with a flag that the beginning and each space set, so a tab or hyphen starts
 * no word.
 */
#include "Capitalize.h"

#include <cctype>

std::string capitalize(std::string text) {
    bool wordStart = true;
    for (char& c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (wordStart && std::islower(byte) != 0)
            c = static_cast<char>(std::toupper(byte));
        wordStart = c == ' ';
    }
    return text;
}
