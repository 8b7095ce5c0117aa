#include "include_analysis/scan/IncludeDirectives.h"

#include <algorithm>
#include <array>

namespace analyze {

namespace {

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\f' || c == '\v' || c == '\r';
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// Letters, digits, '_' and the bytes of UTF-8 sequences, which identifiers
// may hold.
bool isIdentifierChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || isDigit(c) || c == '_' ||
           static_cast<unsigned char>(c) >= 0x80;
}

// The text with every backslash-newline removed (the preprocessor joins those
// lines before it looks for anything), and the positions in the joined text
// where a line break went, so that each directive keeps its own line number.
class JoinedLines {
public:
    explicit JoinedLines(std::string_view raw) : raw_(raw) {
        std::size_t copied = 0;
        for (std::size_t backslash = raw.find('\\'); backslash != std::string_view::npos;
             backslash = raw.find('\\', backslash + 1)) {
            const std::size_t after = continuationEnd(raw, backslash);
            if (after == 0)
                continue;
            joined_.append(raw, copied, backslash - copied);
            breaks_.push_back(joined_.size());
            copied = after;
            backslash = after - 1;
        }
        if (!breaks_.empty())
            joined_.append(raw, copied, std::string_view::npos);
    }

    std::string_view text() const { return breaks_.empty() ? raw_ : std::string_view(joined_); }
    const std::vector<std::size_t>& breaks() const { return breaks_; }

private:
    // Where the line after the backslash at `at` starts when the backslash
    // ends its line (blanks between are allowed, as compilers allow them),
    // else 0.
    static std::size_t continuationEnd(std::string_view raw, std::size_t at) {
        std::size_t pos = at + 1;
        while (pos < raw.size() && (raw[pos] == ' ' || raw[pos] == '\t'))
            ++pos;
        if (pos < raw.size() && raw[pos] == '\r' && pos + 1 < raw.size() && raw[pos + 1] == '\n')
            ++pos;
        return pos < raw.size() && raw[pos] == '\n' ? pos + 1 : 0;
    }

    std::string_view raw_;
    std::string joined_;
    std::vector<std::size_t> breaks_;
};

// The line numbers of positions met in ascending order, counted as the
// positions come, so that numbering a whole file costs one pass.
class LineNumbers {
public:
    LineNumbers(std::string_view text, const std::vector<std::size_t>& breaks) : text_(text), breaks_(breaks) {}

    std::size_t at(std::size_t pos) {
        line_ += static_cast<std::size_t>(std::count(text_.begin() + counted_, text_.begin() + pos, '\n'));
        counted_ = pos;
        while (nextBreak_ < breaks_.size() && breaks_[nextBreak_] <= pos) {
            ++line_;
            ++nextBreak_;
        }
        return line_;
    }

private:
    std::string_view text_;
    const std::vector<std::size_t>& breaks_;
    std::size_t counted_ = 0;
    std::size_t nextBreak_ = 0;
    std::size_t line_ = 1;
};

// Whether the file's conditionals begin with an include guard: `#ifndef X`
// (or `#if !defined X`) first, `#define X` next, and its `#endif` last, with
// nothing but blanks and comments outside them. `#pragma once` anywhere
// changes nothing.
class IncludeGuard {
public:
    bool watchesCode() const { return state_ == State::unknown || state_ == State::opened || state_ == State::closed; }
    void code() { state_ = State::none; }
    void directive(std::string_view name, std::string_view rest, std::size_t depthAfter);
    bool guards() const { return state_ == State::closed; }

private:
    enum class State { unknown, opened, defined, closed, none };
    State state_ = State::unknown;
    std::string name_;
};

std::string_view identifierAt(std::string_view text, std::size_t pos) {
    std::size_t end = pos;
    while (end < text.size() && isIdentifierChar(text[end]))
        ++end;
    return text.substr(pos, end - pos);
}

std::string_view skipBlanks(std::string_view text) {
    std::size_t pos = 0;
    while (pos < text.size() && isBlank(text[pos]))
        ++pos;
    return text.substr(pos);
}

// The macro that `#ifndef X` or `#if !defined X` / `#if !defined(X)` tests, or
// nothing.
std::string_view guardedMacro(std::string_view name, std::string_view rest) {
    rest = skipBlanks(rest);
    if (name == "ifndef")
        return identifierAt(rest, 0);
    if (name != "if" || rest.empty() || rest[0] != '!')
        return {};
    rest = skipBlanks(rest.substr(1));
    if (identifierAt(rest, 0) != "defined")
        return {};
    rest = skipBlanks(rest.substr(7));
    if (!rest.empty() && rest[0] == '(')
        rest = skipBlanks(rest.substr(1));
    return identifierAt(rest, 0);
}

void IncludeGuard::directive(std::string_view name, std::string_view rest, std::size_t depthAfter) {
    if (name == "pragma" && identifierAt(skipBlanks(rest), 0) == "once")
        return;
    switch (state_) {
    case State::unknown: {
        const std::string_view macro = guardedMacro(name, rest);
        state_ = macro.empty() ? State::none : State::opened;
        name_ = std::string(macro);
        break;
    }
    case State::opened:
        state_ = name == "define" && identifierAt(skipBlanks(rest), 0) == name_ ? State::defined : State::none;
        break;
    case State::defined:
        if (depthAfter == 0)
            state_ = name == "endif" ? State::closed : State::none;
        else if (depthAfter == 1 && name.substr(0, 2) == "el")
            state_ = State::none;
        break;
    case State::closed: state_ = State::none; break;
    case State::none: break;
    }
}

bool isRawStringPrefix(std::string_view prefix) {
    return prefix == "R" || prefix == "LR" || prefix == "uR" || prefix == "UR" || prefix == "u8R";
}

class DirectiveScanner {
public:
    DirectiveScanner(std::string_view text, const std::vector<std::size_t>& breaks)
        : text_(text), lines_(text, breaks) {}

    std::vector<IncludeDirective> run();

private:
    std::size_t lineEnd(std::size_t pos) const {
        const std::size_t end = text_.find('\n', pos);
        return end == std::string_view::npos ? text_.size() : end;
    }
    std::size_t skipBlanksAndBlockComments(std::size_t pos) const;
    std::size_t afterBlockComment(std::size_t pos) const;
    std::size_t afterSlash(std::size_t pos) const;
    std::size_t afterQuote(std::size_t pos) const;
    std::size_t afterQuoted(std::size_t pos, char quote) const;
    std::size_t afterRawString(std::size_t pos) const;
    std::size_t afterApostrophe(std::size_t pos);
    // The length of the '#' that starts a directive at `pos`: 1, 2 for its
    // digraph "%:", 0 for none.
    std::size_t hashLength(std::size_t pos) const {
        if (pos < text_.size() && text_[pos] == '#')
            return 1;
        return text_.compare(pos, 2, "%:") == 0 ? 2 : 0;
    }
    std::size_t directive(std::size_t hash, std::size_t hashLength);
    std::size_t include(std::size_t hash, std::size_t operand, std::string_view keyword);
    void noteConditional(std::string_view name);

    std::string_view text_;
    LineNumbers lines_;
    IncludeGuard guard_;
    std::vector<IncludeDirective> found_;
    // The open conditionals each include was in, before the guard is known.
    std::vector<std::size_t> depths_;
    std::size_t depth_ = 0;
    std::size_t lastDigitSeparator_ = std::string_view::npos;
    // The rest of a directive's line is no code for the include guard.
    bool inDirective_ = false;
};

std::vector<IncludeDirective> DirectiveScanner::run() {
    std::size_t pos = 0;
    bool lineStart = true;
    while (pos < text_.size()) {
        if (lineStart) {
            lineStart = false;
            pos = skipBlanksAndBlockComments(pos);
            if (const std::size_t length = hashLength(pos); length != 0) {
                pos = directive(pos, length);
                continue;
            }
            if (pos >= text_.size())
                break;
        }
        const char c = text_[pos];
        if (c == '\n') {
            lineStart = true;
            inDirective_ = false;
            ++pos;
            continue;
        }
        if (!inDirective_ && guard_.watchesCode() && !isBlank(c) && !(c == '/' && afterSlash(pos) != pos + 1))
            guard_.code();
        switch (c) {
        case '/': pos = afterSlash(pos); break;
        case '"': pos = afterQuote(pos); break;
        case '\'': pos = afterApostrophe(pos); break;
        default: ++pos;
        }
    }
    const std::size_t guardDepth = guard_.guards() ? 1 : 0;
    for (std::size_t i = 0; i < found_.size(); ++i)
        found_[i].conditional = depths_[i] > guardDepth;
    return std::move(found_);
}

std::size_t DirectiveScanner::skipBlanksAndBlockComments(std::size_t pos) const {
    for (;;) {
        while (pos < text_.size() && isBlank(text_[pos]))
            ++pos;
        if (text_.compare(pos, 2, "/*") != 0)
            return pos;
        pos = afterBlockComment(pos);
    }
}

std::size_t DirectiveScanner::afterBlockComment(std::size_t pos) const {
    const std::size_t end = text_.find("*/", pos + 2);
    return end == std::string_view::npos ? text_.size() : end + 2;
}

// After a comment that starts at `pos`, or after the '/' when none does.
std::size_t DirectiveScanner::afterSlash(std::size_t pos) const {
    if (pos + 1 < text_.size() && text_[pos + 1] == '/')
        return lineEnd(pos);
    if (pos + 1 < text_.size() && text_[pos + 1] == '*')
        return afterBlockComment(pos);
    return pos + 1;
}

std::size_t DirectiveScanner::afterQuote(std::size_t pos) const {
    for (std::size_t length = 3; length >= 1; --length) {
        if (pos >= length && isRawStringPrefix(text_.substr(pos - length, length)) &&
            (pos == length || !isIdentifierChar(text_[pos - length - 1])))
            return afterRawString(pos);
    }
    return afterQuoted(pos, '"');
}

// An unterminated literal ends with its line, as compilers recover from it.
std::size_t DirectiveScanner::afterQuoted(std::size_t pos, char quote) const {
    for (++pos; pos < text_.size(); ++pos) {
        const char c = text_[pos];
        if (c == quote)
            return pos + 1;
        if (c == '\n')
            return pos;
        if (c == '\\')
            ++pos;
    }
    return text_.size();
}

// R"delimiter( ... )delimiter", across lines; a malformed delimiter makes it
// an ordinary string.
std::size_t DirectiveScanner::afterRawString(std::size_t quote) const {
    constexpr std::size_t kLongestDelimiter = 16;
    const std::size_t open = text_.find_first_of("( )\\\t\v\f\n\"", quote + 1);
    if (open == std::string_view::npos || text_[open] != '(' || open - quote - 1 > kLongestDelimiter)
        return afterQuoted(quote, '"');
    std::string closing = ")";
    closing.append(text_.substr(quote + 1, open - quote - 1));
    closing.push_back('"');
    const std::size_t end = text_.find(closing, open + 1);
    return end == std::string_view::npos ? text_.size() : end + closing.size();
}

// A digit separator (1'000'000) inside a number, else a character literal.
std::size_t DirectiveScanner::afterApostrophe(std::size_t pos) {
    std::size_t start = pos;
    while (start > 0 && isIdentifierChar(text_[start - 1]))
        --start;
    const bool inNumber = start < pos && (isDigit(text_[start]) || (start > 0 && start - 1 == lastDigitSeparator_));
    if (!inNumber)
        return afterQuoted(pos, '\'');
    lastDigitSeparator_ = pos;
    return pos + 1;
}

std::size_t DirectiveScanner::directive(std::size_t hash, std::size_t hashLength) {
    const std::size_t namePos = skipBlanksAndBlockComments(hash + hashLength);
    const std::string_view name = identifierAt(text_, namePos);
    const std::size_t after = namePos + name.size();
    inDirective_ = true;
    noteConditional(name);
    guard_.directive(name, text_.substr(after, lineEnd(after) - after), depth_);
    if (name == "include" || name == "include_next" || name == "import")
        return include(hash, skipBlanksAndBlockComments(after), name);
    return after;
}

void DirectiveScanner::noteConditional(std::string_view name) {
    if (name == "if" || name == "ifdef" || name == "ifndef")
        ++depth_;
    else if (name == "endif" && depth_ > 0)
        --depth_;
}

// Records the include at `hash` whose operand starts at `operand`; returns
// where scanning goes on, so that a comment after it is still seen whole.
std::size_t DirectiveScanner::include(std::size_t hash, std::size_t operand, std::string_view keyword) {
    IncludeDirective found;
    found.line = lines_.at(hash);
    found.next = keyword == "include_next";
    const std::size_t end = lineEnd(operand);
    const char open = operand < end ? text_[operand] : '\0';
    const char close = open == '"' ? '"' : open == '<' ? '>' : '\0';
    // The name ends on its own line: a search past it would cost the rest of
    // the text for every line that leaves its name open.
    const std::size_t closeAt = close != '\0' ? text_.substr(0, end).find(close, operand + 1) : std::string_view::npos;
    std::size_t resume = operand;
    if (closeAt != std::string_view::npos) {
        found.form = open == '"' ? IncludeDirective::Form::quoted : IncludeDirective::Form::angled;
        found.written = std::string(text_.substr(operand + 1, closeAt - operand - 1));
        resume = closeAt + 1;
    } else {
        std::string_view rest = text_.substr(operand, end - operand);
        rest = rest.substr(0, std::min(rest.find("//"), rest.find("/*")));
        while (!rest.empty() && isBlank(rest.back()))
            rest.remove_suffix(1);
        found.form = IncludeDirective::Form::macro;
        found.written = std::string(rest);
    }
    found_.push_back(std::move(found));
    depths_.push_back(depth_);
    return resume;
}

}  // namespace

std::vector<IncludeDirective> scanIncludeDirectives(std::string_view text) {
    // A UTF-8 byte-order mark is no character of the first line, to
    // compilers as here.
    constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
    if (text.substr(0, kByteOrderMark.size()) == kByteOrderMark)
        text.remove_prefix(kByteOrderMark.size());
    const JoinedLines joined(text);
    return DirectiveScanner(joined.text(), joined.breaks()).run();
}

}  // namespace analyze
