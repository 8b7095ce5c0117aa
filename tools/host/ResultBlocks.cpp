/*
 * Reads a program's output as a strict sequence of result blocks, all or nothing. One cursor moves
 * through the text while parseBlock takes six lines at a time, and the first line that does not
 * fit makes the whole result empty. The cursor never steps back, so the order of the calls on it
 * is the order of the lines.
 */
#include "tools/host/ResultBlocks.h"

namespace host {

namespace {

constexpr std::string_view kPassedLabel = "Passed/Failed:      ";
constexpr std::string_view kInputLabel = "Test Input:         ";
constexpr std::string_view kGeneratedLabel = "Generated Output:   ";
constexpr std::string_view kAnticipatedLabel = "Anticipated Output: ";

// Reads the output line by line from the front.
class LineCursor {
public:
    LineCursor(std::string_view text, std::string_view lineEnd) : rest_(text), lineEnd_(lineEnd) {}

    bool atEnd() const { return rest_.empty(); }

    // The value of the next line when it begins with `label`.
    std::optional<std::string> labelled(std::string_view label) {
        const std::optional<std::string_view> line = next();
        // The line is used up even when the label does not match, so another label cannot be tried
        // on it.
        if (!line || line->substr(0, label.size()) != label)
            return std::nullopt;
        return std::string(line->substr(label.size()));
    }

    bool empty() {
        const std::optional<std::string_view> line = next();
        return line && line->empty();
    }

private:
    std::optional<std::string_view> next() {
        // A line counts only with its line end; a last line cut short gives nothing and stays in
        // rest_.
        const std::size_t end = rest_.find(lineEnd_);
        if (end == std::string_view::npos)
            return std::nullopt;
        const std::string_view line = rest_.substr(0, end);
        rest_.remove_prefix(end + lineEnd_.size());
        return line;
    }

    std::string_view rest_;
    std::string_view lineEnd_;
};

std::optional<ResultBlock> parseBlock(LineCursor& lines) {
    const std::optional<std::string> verdict = lines.labelled(kPassedLabel);
    if (!verdict || (*verdict != "0" && *verdict != "1"))
        return std::nullopt;
    ResultBlock block;
    block.passed = *verdict == "1";
    std::optional<std::string> input = lines.labelled(kInputLabel);
    // Once a label is missing the later ones are not read, so testing the last value covers all
    // three.
    std::optional<std::string> generated = input ? lines.labelled(kGeneratedLabel) : std::nullopt;
    std::optional<std::string> anticipated = generated ? lines.labelled(kAnticipatedLabel) : std::nullopt;
    // Each call to empty takes a line, so the two calls ask for two empty lines.
    if (!anticipated || !lines.empty() || !lines.empty())
        return std::nullopt;
    block.input = std::move(*input);
    block.generatedOutput = std::move(*generated);
    block.anticipatedOutput = std::move(*anticipated);
    return block;
}

}  // namespace

std::optional<std::vector<ResultBlock>> parseResultBlocks(std::string_view output, std::string_view lineEnd) {
    LineCursor lines(output, lineEnd);
    std::vector<ResultBlock> blocks;
    while (!lines.atEnd()) {
        std::optional<ResultBlock> block = parseBlock(lines);
        if (!block)
            return std::nullopt;
        blocks.push_back(std::move(*block));
    }
    // Empty output never enters the loop and ends here.
    if (blocks.empty())
        return std::nullopt;
    return blocks;
}

}  // namespace host
