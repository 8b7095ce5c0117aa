#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace analyze {

// A pattern for names with '/' between folders: `*` stands for any run of
// characters without '/', `**` for any run with or without, `?` for one
// character other than '/' (a whole UTF-8 sequence where there is one). A
// `**/` that starts the pattern or follows a '/' also stands for no folder at
// all, so "src/**/x.h" matches "src/x.h". Every other character stands for
// itself. Matching costs O(pattern length * name length), never more.
class Glob {
public:
    explicit Glob(std::string_view pattern);

    bool matches(std::string_view name) const;
    const std::string& pattern() const { return pattern_; }

private:
    // A `**/` is two tokens: `folders` steps over no folder or into a
    // `folderRun`, which takes characters up to and including a '/'.
    enum class Kind { literal, one, star, anyStar, folders, folderRun };
    struct Token {
        Kind kind;
        char byte;
    };

    // The states a step of no characters leads to from `states`.
    void close(std::vector<bool>& states) const;
    // Moves the states of position `at` over the character there into the
    // states of the positions after it (ahead[position % ahead.size()]).
    void consume(const std::vector<bool>& states, std::string_view name, std::size_t at,
                 std::vector<std::vector<bool>>& ahead) const;

    std::string pattern_;
    std::vector<Token> tokens_;
};

}  // namespace analyze
