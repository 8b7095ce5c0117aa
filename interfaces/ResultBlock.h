#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// The result block: how a test reports one case on standard output, in the
// form testhost reads back (each block a case of its own in the summary and
// in the JUnit file). Four labelled lines, every label 20 columns wide so
// that each value starts in column 21, then two empty lines. Written and
// read here, side by side.
namespace resultblock {

inline constexpr const char* kPassedLabel = "Passed/Failed:      ";
inline constexpr const char* kInputLabel = "Test Input:         ";
inline constexpr const char* kGeneratedLabel = "Generated Output:   ";
inline constexpr const char* kAnticipatedLabel = "Anticipated Output: ";

// One case as a block tells it.
struct Block {
    bool passed = false;
    std::string input;
    std::string generatedOutput;
    std::string anticipatedOutput;
};

namespace detail {

inline constexpr std::array<std::string_view, 4> kLabels{kPassedLabel, kInputLabel, kGeneratedLabel, kAnticipatedLabel};
inline constexpr std::size_t kEmptyLines = 2;
inline constexpr std::string_view kPassed = "1";
inline constexpr std::string_view kFailed = "0";

// Hands the bytes of one block to `piece`, in order.
template <typename Piece>
void forEachPiece(bool passed, std::string_view input, std::string_view generatedOutput,
                  std::string_view anticipatedOutput, std::string_view lineEnd, const Piece& piece) {
    const std::array<std::string_view, 4> values{passed ? kPassed : kFailed, input, generatedOutput, anticipatedOutput};
    for (std::size_t line = 0; line < kLabels.size(); ++line) {
        piece(kLabels[line]);
        piece(values[line]);
        piece(lineEnd);
    }
    for (std::size_t line = 0; line < kEmptyLines; ++line)
        piece(lineEnd);
}

// Takes the output line by line from the front.
class Lines {
public:
    Lines(std::string_view text, std::string_view lineEnd) : rest_(text), lineEnd_(lineEnd) {}

    bool atEnd() const { return rest_.empty(); }

    std::optional<std::string_view> next() {
        const std::size_t end = rest_.find(lineEnd_);
        if (end == std::string_view::npos)
            return std::nullopt;
        const std::string_view line = rest_.substr(0, end);
        rest_.remove_prefix(end + lineEnd_.size());
        return line;
    }

private:
    std::string_view rest_;
    std::string_view lineEnd_;
};

inline std::optional<Block> nextBlock(Lines& lines) {
    std::array<std::string_view, 4> values;
    for (std::size_t line = 0; line < kLabels.size(); ++line) {
        const std::optional<std::string_view> text = lines.next();
        if (!text || text->substr(0, kLabels[line].size()) != kLabels[line])
            return std::nullopt;
        values[line] = text->substr(kLabels[line].size());
    }
    for (std::size_t line = 0; line < kEmptyLines; ++line) {
        const std::optional<std::string_view> text = lines.next();
        if (!text || !text->empty())
            return std::nullopt;
    }
    if (values[0] != kPassed && values[0] != kFailed)
        return std::nullopt;
    return Block{values[0] == kPassed, std::string(values[1]), std::string(values[2]), std::string(values[3])};
}

}  // namespace detail

// The bytes of one block, its lines ended by `lineEnd`.
inline std::string text(bool passed, std::string_view input, std::string_view generatedOutput,
                        std::string_view anticipatedOutput, std::string_view lineEnd = "\n") {
    std::string bytes;
    detail::forEachPiece(passed, input, generatedOutput, anticipatedOutput, lineEnd,
                         [&bytes](std::string_view piece) { bytes += piece; });
    return bytes;
}

// Writes one block to `out`; the values are written as they are, so a value
// must not hold a line end. The boolean goes out as 1 or 0 whatever the
// stream's flags (std::boolalpha among them), the stream's flags and width
// are left as they were, and nothing is flushed.
inline void write(std::ostream& out, bool passed, const std::string& input, const std::string& generatedOutput,
                  const std::string& anticipatedOutput) {
    detail::forEachPiece(passed, input, generatedOutput, anticipatedOutput, "\n", [&out](std::string_view piece) {
        out.write(piece.data(), static_cast<std::streamsize>(piece.size()));
    });
}

// The blocks that `output` consists of, its lines ended by `lineEnd`;
// nothing when `output` holds anything else or no block at all.
inline std::optional<std::vector<Block>> parse(std::string_view output, std::string_view lineEnd) {
    detail::Lines lines(output, lineEnd);
    std::vector<Block> blocks;
    while (!lines.atEnd()) {
        std::optional<Block> block = detail::nextBlock(lines);
        if (!block)
            return std::nullopt;
        blocks.push_back(std::move(*block));
    }
    if (blocks.empty())
        return std::nullopt;
    return blocks;
}

}  // namespace resultblock
