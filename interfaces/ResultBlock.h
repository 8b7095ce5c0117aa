#pragma once

#include <cstddef>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

// The result block: how a test reports one case on standard output, in the
// form testhost reads back (each block a case of its own in the summary and
// in the JUnit file). Four labelled lines, every label 20 columns wide so
// that each value starts in column 21, then two empty lines. Written and
// read here, side by side. A plug-in compiles this header in its own
// language standard, which may be older than C++17.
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

constexpr std::size_t kLabelWidth = 20;
constexpr std::size_t kLines = 4;
constexpr std::size_t kEmptyLines = 2;

inline const char* label(std::size_t line) {
    static const char* const labels[kLines] = {kPassedLabel, kInputLabel, kGeneratedLabel, kAnticipatedLabel};
    return labels[line];
}

inline const char* verdict(bool passed) {
    return passed ? "1" : "0";
}

// Hands the bytes of one block to `piece(data, size)`, in order.
template <typename Piece>
void forEachPiece(bool passed, const std::string& input, const std::string& generatedOutput,
                  const std::string& anticipatedOutput, const char* lineEnd, const Piece& piece) {
    const std::size_t lineEndSize = std::strlen(lineEnd);
    piece(label(0), kLabelWidth);
    piece(verdict(passed), 1);
    piece(lineEnd, lineEndSize);
    const std::string* const values[kLines - 1] = {&input, &generatedOutput, &anticipatedOutput};
    for (std::size_t line = 1; line < kLines; ++line) {
        piece(label(line), kLabelWidth);
        piece(values[line - 1]->data(), values[line - 1]->size());
        piece(lineEnd, lineEndSize);
    }
    for (std::size_t line = 0; line < kEmptyLines; ++line)
        piece(lineEnd, lineEndSize);
}

// Takes the output line by line from the front.
class Lines {
public:
    Lines(const std::string& text, const std::string& lineEnd) : text_(text), lineEnd_(lineEnd) {}

    bool atEnd() const { return at_ == text_.size(); }

    // The next line without its end; false when no whole line is left.
    bool next(std::string& line) {
        const std::size_t end = text_.find(lineEnd_, at_);
        if (end == std::string::npos)
            return false;
        line.assign(text_, at_, end - at_);
        at_ = end + lineEnd_.size();
        return true;
    }

private:
    const std::string& text_;
    const std::string& lineEnd_;
    std::size_t at_ = 0;
};

inline bool nextBlock(Lines& lines, Block& block) {
    std::string verdictText;
    std::string* const values[kLines] = {&verdictText, &block.input, &block.generatedOutput, &block.anticipatedOutput};
    std::string line;
    for (std::size_t at = 0; at < kLines; ++at) {
        if (!lines.next(line) || line.compare(0, kLabelWidth, label(at)) != 0)
            return false;
        values[at]->assign(line, kLabelWidth, std::string::npos);
    }
    for (std::size_t at = 0; at < kEmptyLines; ++at) {
        if (!lines.next(line) || !line.empty())
            return false;
    }
    block.passed = verdictText == verdict(true);
    return block.passed || verdictText == verdict(false);
}

}  // namespace detail

// The bytes of one block, its lines ended by `lineEnd`.
inline std::string text(bool passed, const std::string& input, const std::string& generatedOutput,
                        const std::string& anticipatedOutput, const char* lineEnd = "\n") {
    std::string bytes;
    detail::forEachPiece(passed, input, generatedOutput, anticipatedOutput, lineEnd,
                         [&bytes](const char* data, std::size_t size) { bytes.append(data, size); });
    return bytes;
}

// Writes one block to `out`; the values are written as they are, so a value
// must not hold a line end. The boolean goes out as 1 or 0 whatever the
// stream's flags (std::boolalpha among them), the stream's flags and width
// are left as they were, and nothing is flushed.
inline void write(std::ostream& out, bool passed, const std::string& input, const std::string& generatedOutput,
                  const std::string& anticipatedOutput) {
    detail::forEachPiece(
        passed, input, generatedOutput, anticipatedOutput, "\n",
        [&out](const char* data, std::size_t size) { out.write(data, static_cast<std::streamsize>(size)); });
}

// The blocks that `output` consists of, its lines ended by `lineEnd`; none
// when `output` holds anything else or no block at all.
inline std::vector<Block> parse(const std::string& output, const std::string& lineEnd) {
    detail::Lines lines(output, lineEnd);
    std::vector<Block> blocks;
    while (!lines.atEnd()) {
        blocks.emplace_back();
        if (!detail::nextBlock(lines, blocks.back()))
            return {};
    }
    return blocks;
}

}  // namespace resultblock
