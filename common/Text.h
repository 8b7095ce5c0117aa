#pragma once

#include <string>
#include <string_view>
#include <vector>

// Small text helpers that C++17's strings lack.
namespace common {

inline bool startsWith(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

// The folder part of a path written with '/': "a/b/c.h" gives "a/b", a
// name without a folder gives "".
inline std::string folderOf(std::string_view path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? std::string() : std::string(path.substr(0, slash));
}

// `items` as a sentence lists them: "a", "a or b", "a, b or c".
inline std::string listedWithOr(const std::vector<std::string>& items) {
    std::string text;
    for (std::size_t index = 0; index < items.size(); ++index)
        text.append(index == 0 ? "" : index + 1 == items.size() ? " or " : ", ").append(items[index]);
    return text;
}

}  // namespace common
