/*
 * Turns arbitrary bytes into XML-safe text in one forward pass, one character or one bad byte at a
 * time; a separate pass normalises line ends.
 */
#include "tools/host/XmlText.h"

#include <cstdint>

#include "tools/Utf8.h"

namespace host {

namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

bool allowedInXml(std::uint32_t c) {
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD) ||
           (c >= 0x10000 && c <= 0x10FFFF);
}

// The length of the well-formed, allowed character at the start of `bytes`,
// or 0 when there is none.
std::size_t validCharacterAt(std::string_view bytes) {
    const std::size_t length = utf8::sequenceLength(bytes, 0);
    // The zero test comes first, so a code point is decoded only from a complete sequence.
    return length != 0 && allowedInXml(utf8::codePointAt(bytes, 0, length)) ? length : 0;
}

}  // namespace

std::string xmlText(std::string_view bytes) {
    std::string text;
    text.reserve(bytes.size());
    while (!bytes.empty()) {
        const std::size_t length = validCharacterAt(bytes);
        if (length == 0) {
            text += kReplacement;
            // Dropping one byte lets the next start a valid character; a forbidden three-byte
            // U+FFFE thus yields three replacements.
            bytes.remove_prefix(1);
        } else {
            text += bytes.substr(0, length);
            bytes.remove_prefix(length);
        }
    }
    return text;
}

std::string withLineFeeds(std::string_view text) {
    std::string result;
    result.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A CR before LF is dropped and the LF copied next round: "a\r\nb\r" gives "a\nb\n".
        if (text[i] != '\r')
            result += text[i];
        else if (i + 1 == text.size() || text[i + 1] != '\n')
            result += '\n';
    }
    return result;
}

}  // namespace host
