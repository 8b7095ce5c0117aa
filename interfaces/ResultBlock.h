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
//
// A value that holds a line feed or a carriage return would end its line
// early, so write() writes such a block escaped: its verdict line reads
// "Passed/Failed:      1 escaped" (or 0), and in each of its values a
// backslash becomes \\, a line feed \n and a carriage return \r. A block
// without line ends inside its values is written byte for byte as it is.
namespace resultblock {

inline constexpr const char* kPassedLabel = "Passed/Failed:      ";
inline constexpr const char* kInputLabel = "Test Input:         ";
inline constexpr const char* kGeneratedLabel = "Generated Output:   ";
inline constexpr const char* kAnticipatedLabel = "Anticipated Output: ";
// What follows the verdict of a block whose values are escaped.
inline constexpr const char* kEscapedMark = " escaped";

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

// The label as a reader names it: "Test Input:".
inline std::string labelName(std::size_t line) {
    const std::string full = label(line);
    return full.substr(0, full.find(':') + 1);
}

inline const char* verdict(bool passed) {
    return passed ? "1" : "0";
}

inline bool holdsLineEnd(const std::string& value) {
    return value.find_first_of("\r\n") != std::string::npos;
}

inline std::string escaped(const std::string& value) {
    std::string out;
    out.reserve(value.size());
    for (const char c : value) {
        if (c == '\\')
            out += "\\\\";
        else if (c == '\n')
            out += "\\n";
        else if (c == '\r')
            out += "\\r";
        else
            out += c;
    }
    return out;
}

// `value` with its escapes undone; false when it holds one that escaped() does not write.
inline bool unescaped(const std::string& value, std::string& out) {
    out.clear();
    for (std::size_t i = 0; i < value.size(); ++i) {
        if (value[i] != '\\') {
            out += value[i];
            continue;
        }
        const char next = i + 1 < value.size() ? value[i + 1] : '\0';
        if (next == '\\')
            out += '\\';
        else if (next == 'n')
            out += '\n';
        else if (next == 'r')
            out += '\r';
        else
            return false;
        ++i;
    }
    return true;
}

// Hands the bytes of one block to `piece(data, size)`, in order; escaped
// as write() does when `escape`.
template <typename Piece>
void forEachPiece(bool passed, const std::string& input, const std::string& generatedOutput,
                  const std::string& anticipatedOutput, const char* lineEnd, bool escape, const Piece& piece) {
    const std::size_t lineEndSize = std::strlen(lineEnd);
    piece(label(0), kLabelWidth);
    piece(verdict(passed), 1);
    if (escape)
        piece(kEscapedMark, std::strlen(kEscapedMark));
    piece(lineEnd, lineEndSize);
    const std::string* const values[kLines - 1] = {&input, &generatedOutput, &anticipatedOutput};
    for (std::size_t line = 1; line < kLines; ++line) {
        const std::string value = escape ? escaped(*values[line - 1]) : *values[line - 1];
        piece(label(line), kLabelWidth);
        piece(value.data(), value.size());
        piece(lineEnd, lineEndSize);
    }
    for (std::size_t line = 0; line < kEmptyLines; ++line)
        piece(lineEnd, lineEndSize);
}

inline bool needsEscape(const std::string& input, const std::string& generatedOutput,
                        const std::string& anticipatedOutput) {
    return holdsLineEnd(input) || holdsLineEnd(generatedOutput) || holdsLineEnd(anticipatedOutput);
}

// The whole lines of an output, each with where it starts and ends.
class Lines {
public:
    Lines(const std::string& text, const std::string& lineEnd) : text_(text), lineEnd_(lineEnd) {}

    // The whole line at `at`, without its end, and where the next one
    // starts; false when no whole line starts there.
    bool lineAt(std::size_t at, std::string& line, std::size_t& next) const {
        const std::size_t end = text_.find(lineEnd_, at);
        if (end == std::string::npos)
            return false;
        line.assign(text_, at, end - at);
        next = end + lineEnd_.size();
        return true;
    }

private:
    const std::string& text_;
    const std::string& lineEnd_;
};

// Reads the block at `at`, which starts with the verdict's label. Gives
// where it ends, or why it does not parse, its line numbers counted from
// `firstLine`.
inline bool blockAt(const Lines& lines, std::size_t at, std::size_t firstLine, Block& block, std::size_t& end,
                    std::string& reason) {
    std::string verdictText;
    std::string* const values[kLines] = {&verdictText, &block.input, &block.generatedOutput, &block.anticipatedOutput};
    std::string line;
    for (std::size_t index = 0; index < kLines; ++index) {
        const std::string number = std::to_string(firstLine + index);
        if (!lines.lineAt(at, line, at)) {
            reason = "the output ends before its \"" + labelName(index) + "\" line";
            return false;
        }
        if (line.compare(0, kLabelWidth, label(index)) != 0) {
            reason = "line " + number + " is not its \"" + labelName(index) + "\" line";
            return false;
        }
        values[index]->assign(line, kLabelWidth, std::string::npos);
    }
    for (std::size_t index = 0; index < kEmptyLines; ++index) {
        if (!lines.lineAt(at, line, at) || !line.empty()) {
            reason = "it is not ended by two empty lines";
            return false;
        }
    }
    const bool escape = verdictText.size() > 1 && verdictText.compare(1, std::string::npos, kEscapedMark) == 0;
    const std::string digit = escape ? verdictText.substr(0, 1) : verdictText;
    if (digit != verdict(true) && digit != verdict(false)) {
        reason = "its verdict is '" + verdictText + "', not 1 or 0";
        return false;
    }
    block.passed = digit == verdict(true);
    std::string* const texts[kLines - 1] = {&block.input, &block.generatedOutput, &block.anticipatedOutput};
    for (std::size_t index = 0; escape && index < kLines - 1; ++index) {
        std::string plain;
        if (!unescaped(*texts[index], plain)) {
            reason = "its \"" + labelName(index + 1) + "\" value holds an escape other than \\\\, \\n and \\r";
            return false;
        }
        *texts[index] = plain;
    }
    end = at;
    return true;
}

}  // namespace detail

// The bytes of one block as they are, its lines ended by `lineEnd`: the
// form of the `test` plug-in, whose values hold no line feed.
inline std::string text(bool passed, const std::string& input, const std::string& generatedOutput,
                        const std::string& anticipatedOutput, const char* lineEnd = "\n") {
    std::string bytes;
    detail::forEachPiece(passed, input, generatedOutput, anticipatedOutput, lineEnd, false,
                         [&bytes](const char* data, std::size_t size) { bytes.append(data, size); });
    return bytes;
}

// The bytes write() writes: text(), or the block escaped when a value
// holds a line feed or a carriage return.
inline std::string safeText(bool passed, const std::string& input, const std::string& generatedOutput,
                            const std::string& anticipatedOutput, const char* lineEnd = "\n") {
    std::string bytes;
    detail::forEachPiece(passed, input, generatedOutput, anticipatedOutput, lineEnd,
                         detail::needsEscape(input, generatedOutput, anticipatedOutput),
                         [&bytes](const char* data, std::size_t size) { bytes.append(data, size); });
    return bytes;
}

namespace detail {

inline void writeTo(std::ostream& out, bool passed, const std::string& input, const std::string& generatedOutput,
                    const std::string& anticipatedOutput, bool escape) {
    forEachPiece(passed, input, generatedOutput, anticipatedOutput, "\n", escape,
                 [&out](const char* data, std::size_t size) { out.write(data, static_cast<std::streamsize>(size)); });
}

}  // namespace detail

// Writes one block to `out`, escaped when a value holds a line end (see
// above), so that no value can break it. The boolean goes out as 1 or 0
// whatever the stream's flags (std::boolalpha among them), the stream's
// flags and width are left as they were, and nothing is flushed.
inline void write(std::ostream& out, bool passed, const std::string& input, const std::string& generatedOutput,
                  const std::string& anticipatedOutput) {
    detail::writeTo(out, passed, input, generatedOutput, anticipatedOutput,
                    detail::needsEscape(input, generatedOutput, anticipatedOutput));
}

// Writes one block as write() does, but its values always as they are:
// the `test` plug-in's form, in which a value holding a line end breaks
// the block.
inline void writeVerbatim(std::ostream& out, bool passed, const std::string& input, const std::string& generatedOutput,
                          const std::string& anticipatedOutput) {
    detail::writeTo(out, passed, input, generatedOutput, anticipatedOutput, false);
}

// A block found in an output: where its bytes start and end, and its first
// line's number (from 1).
struct Found {
    Block block;
    std::size_t begin = 0;
    std::size_t end = 0;
    std::size_t line = 0;
};

// A line that starts a block ("Passed/Failed:") whose block does not parse.
struct Broken {
    std::size_t line = 0;
    std::string reason;
};

// An output taken apart: its blocks, wherever they stand, the blocks that
// start but do not parse, and every other line (those of broken blocks
// too), as they came.
struct Reading {
    std::vector<Found> blocks;
    std::vector<Broken> broken;
    std::string otherOutput;
};

// `output`, its lines ended by `lineEnd`, taken apart.
inline Reading read(const std::string& output, const std::string& lineEnd) {
    const detail::Lines lines(output, lineEnd);
    Reading reading;
    std::size_t at = 0;
    std::size_t number = 1;
    std::string line;
    std::size_t next = 0;
    while (lines.lineAt(at, line, next)) {
        if (line.compare(0, detail::kLabelWidth, kPassedLabel) == 0) {
            Found found;
            std::string reason;
            if (detail::blockAt(lines, at, number, found.block, found.end, reason)) {
                found.begin = at;
                found.line = number;
                number += detail::kLines + detail::kEmptyLines;
                at = found.end;
                reading.blocks.push_back(found);
                continue;
            }
            Broken broken;
            broken.line = number;
            broken.reason = reason;
            reading.broken.push_back(broken);
        }
        reading.otherOutput.append(output, at, next - at);
        at = next;
        ++number;
    }
    reading.otherOutput.append(output, at, std::string::npos);
    return reading;
}

// The blocks of `output`, wherever they stand among its other lines.
inline std::vector<Block> parse(const std::string& output, const std::string& lineEnd) {
    const Reading reading = read(output, lineEnd);
    std::vector<Block> blocks;
    blocks.reserve(reading.blocks.size());
    for (const Found& found : reading.blocks)
        blocks.push_back(found.block);
    return blocks;
}

}  // namespace resultblock
