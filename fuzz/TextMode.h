#pragma once

#include <cstddef>
#include <string>

namespace fuzz {

// `bytes` as a text-mode read delivers them: without each carriage return
// that directly precedes a line feed.
inline std::string textModeView(const std::string& bytes) {
    std::string text;
    text.reserve(bytes.size());
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] != '\r' || i + 1 == bytes.size() || bytes[i + 1] != '\n')
            text += bytes[i];
    }
    return text;
}

}  // namespace fuzz
