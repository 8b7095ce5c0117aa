#include "tools/host/XmlText.h"

#include <cstdint>
#include <optional>

namespace host {

namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

bool isContinuation(unsigned char byte) {
    return (byte & 0xC0U) == 0x80U;
}

// The length of the sequence a lead byte starts, with the smallest code
// point that length may encode (anything less is an overlong form).
std::optional<std::pair<std::size_t, std::uint32_t>> sequenceOf(unsigned char lead) {
    if (lead < 0x80U)
        return std::make_pair(std::size_t{1}, std::uint32_t{0});
    if ((lead & 0xE0U) == 0xC0U)
        return std::make_pair(std::size_t{2}, std::uint32_t{0x80});
    if ((lead & 0xF0U) == 0xE0U)
        return std::make_pair(std::size_t{3}, std::uint32_t{0x800});
    if ((lead & 0xF8U) == 0xF0U)
        return std::make_pair(std::size_t{4}, std::uint32_t{0x10000});
    return std::nullopt;
}

bool allowedInXml(std::uint32_t c) {
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD) ||
           (c >= 0x10000 && c <= 0x10FFFF);
}

// The length of the well-formed, allowed character at the start of `bytes`,
// or 0 when there is none.
std::size_t validCharacterAt(std::string_view bytes) {
    const auto lead = static_cast<unsigned char>(bytes[0]);
    const auto sequence = sequenceOf(lead);
    if (!sequence || sequence->first > bytes.size())
        return 0;
    const auto [length, smallest] = *sequence;
    const unsigned leadBits = length == 1 ? 0x7FU : 0x7FU >> length;
    std::uint32_t c = lead & leadBits;
    for (std::size_t i = 1; i < length; ++i) {
        const auto byte = static_cast<unsigned char>(bytes[i]);
        if (!isContinuation(byte))
            return 0;
        c = (c << 6U) | (byte & 0x3FU);
    }
    return c >= smallest && allowedInXml(c) ? length : 0;
}

}  // namespace

std::string xmlText(std::string_view bytes) {
    std::string text;
    text.reserve(bytes.size());
    while (!bytes.empty()) {
        const std::size_t length = validCharacterAt(bytes);
        if (length == 0) {
            text += kReplacement;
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
        if (text[i] != '\r')
            result += text[i];
        else if (i + 1 == text.size() || text[i + 1] != '\n')
            result += '\n';
    }
    return result;
}

}  // namespace host
