/*
 * Turns a source text into the list of its preprocessor directives, without expanding or
 * evaluating anything. Line splices are taken out first and their places remembered; one forward
 * pass then skips comments and literals, lexes what follows each known directive's name and notes
 * where other text stood. Later passes over the finished list link each conditional to the end of
 * its group, look for a guard around the whole file and gather the questions put to the compiler.
 * The guard search reads the group links, so linking has to come first.
 */
#include "include_analysis/preprocessor/DirectiveScan.h"

#include "include_analysis/preprocessor/ConditionEvaluator.h"

#include <algorithm>
#include <array>
#include <utility>

namespace preprocessor {

namespace {

// A name not listed here leaves the directive as Other, with its tokens unlexed. The array's size
// must match its entries: a spare element would hold an empty name and the enum's first value, so
// a lone `#` would be read as an #if.
constexpr std::array<std::pair<std::string_view, DirectiveKind>, 15> kDirectiveNames{{
    {"if", DirectiveKind::If},
    {"ifdef", DirectiveKind::Ifdef},
    {"ifndef", DirectiveKind::Ifndef},
    {"elif", DirectiveKind::Elif},
    {"elifdef", DirectiveKind::Elifdef},
    {"elifndef", DirectiveKind::Elifndef},
    {"else", DirectiveKind::Else},
    {"endif", DirectiveKind::Endif},
    {"define", DirectiveKind::Define},
    {"undef", DirectiveKind::Undef},
    {"include", DirectiveKind::Include},
    {"include_next", DirectiveKind::IncludeNext},
    {"import", DirectiveKind::Import},
    {"pragma", DirectiveKind::Pragma},
    {"__include_macros", DirectiveKind::Include},
}};

bool isHorizontalBlank(char c) {
    return c == ' ' || c == '\t' || c == '\f' || c == '\v' || c == '\r';
}

bool isRawPrefix(std::string_view word) {
    return word == "R" || word == "LR" || word == "uR" || word == "UR" || word == "u8R";
}

// The text without its line splices (backslash, newline), and where each
// splice was, so that lines are still counted as written.
struct Unspliced {
    std::string text;
    // Offsets into `text`, ascending: "ab", backslash, newline, "cd" becomes "abcd" with a splice
    // at 2.
    std::vector<std::size_t> splices;
};

Unspliced removeSplices(std::string_view text) {
    Unspliced result;
    result.text.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\') {
            std::size_t after = i + 1;
            // Blanks may stand between the backslash and its newline, which also takes in "\r\n"
            // endings.
            while (after < text.size() && isHorizontalBlank(text[after]) && text[after] != '\f')
                ++after;
            if (after < text.size() && text[after] == '\n') {
                result.splices.push_back(result.text.size());
                i = after;
                continue;
            }
        }
        result.text += text[i];
    }
    return result;
}

// Each skip starts at `position_` and leaves it past what it read. `newlines_` has to equal the
// newlines before `position_`, so a skip that can cross lines counts them and the others stop in
// front of the newline. The text and the splices are borrowed and must outlive the scanner; scan()
// moves the result out, so it serves one call.
class Scanner {
public:
    Scanner(std::string_view text, const std::vector<std::size_t>& splices) : text_(text), splices_(splices) {}

    ScannedFile scan() {
        bool sawText = false;
        while (position_ < text_.size()) {
            skipBlanksAndComments();
            if (position_ >= text_.size())
                break;
            const char c = text_[position_];
            // Both skipRestOfLine and readDirective stop at a newline or at the end, so a `#` seen
            // here is the first thing on its logical line, comments aside.
            if (c == '#') {
                readDirective(sawText);
                sawText = false;
            } else if (c == '\n') {
                ++newlines_;
                ++position_;
            } else {
                sawText = true;
                skipRestOfLine();
            }
        }
        result_.textAfterLast = sawText;
        return std::move(result_);
    }

private:
    std::uint32_t currentLine() {
        while (nextSplice_ < splices_.size() && splices_[nextSplice_] < position_)
            ++nextSplice_;
        return static_cast<std::uint32_t>(newlines_ + nextSplice_ + 1);
    }

    bool at(std::string_view what) const { return text_.substr(position_, what.size()) == what; }

    void skipBlockComment() {
        const std::size_t end = text_.find("*/", position_ + 2);
        const std::size_t stop = end == std::string_view::npos ? text_.size() : end + 2;
        newlines_ += static_cast<std::size_t>(std::count(text_.begin() + static_cast<std::ptrdiff_t>(position_),
                                                         text_.begin() + static_cast<std::ptrdiff_t>(stop), '\n'));
        position_ = stop;
    }

    void skipLineComment() {
        const std::size_t end = text_.find('\n', position_);
        position_ = end == std::string_view::npos ? text_.size() : end;
    }

    void skipBlanksAndComments() {
        while (position_ < text_.size()) {
            if (isHorizontalBlank(text_[position_]))
                ++position_;
            else if (at("/*"))
                skipBlockComment();
            else if (at("//"))
                skipLineComment();
            else
                return;
        }
    }

    // A quoted literal from its opening quote, never past the line's end.
    void skipQuoted() {
        const char quote = text_[position_++];
        while (position_ < text_.size() && text_[position_] != quote && text_[position_] != '\n') {
            // An escaped quote does not end the literal, but a backslash before a newline does not
            // carry the skip over it, so a stray apostrophe costs at most the rest of its line.
            if (text_[position_] == '\\' && position_ + 1 < text_.size() && text_[position_ + 1] != '\n')
                ++position_;
            ++position_;
        }
        if (position_ < text_.size() && text_[position_] == quote)
            ++position_;
    }

    // A raw string literal from its `"`.
    void skipRaw() {
        // The delimiter lies between the quote and `(`. If a newline, space, backslash or `)`
        // comes first, this is no raw string and is skipped as an ordinary literal.
        const std::size_t open = text_.find_first_of("(\n \\)", position_ + 1);
        if (open == std::string_view::npos || text_[open] != '(') {
            skipQuoted();
            return;
        }
        const std::string close = ")" + std::string(text_.substr(position_ + 1, open - position_ - 1)) + "\"";
        const std::size_t end = text_.find(close, open);
        const std::size_t stop = end == std::string_view::npos ? text_.size() : end + close.size();
        newlines_ += static_cast<std::size_t>(std::count(text_.begin() + static_cast<std::ptrdiff_t>(position_),
                                                         text_.begin() + static_cast<std::ptrdiff_t>(stop), '\n'));
        position_ = stop;
    }

    // A block comment can carry this onto a later line; what follows it still belongs to the same
    // logical line, so a `#` there starts no directive.
    void skipRestOfLine() {
        while (position_ < text_.size()) {
            const char c = text_[position_];
            if (c == '\n')
                return;
            if (c == '"' || c == '\'') {
                skipQuoted();
            } else if (at("/*")) {
                skipBlockComment();
            } else if (at("//")) {
                skipLineComment();
            } else if (isIdentifierPart(c)) {
                const std::size_t start = position_;
                // In a number, an apostrophe before a digit or letter is a separator: 1'000 is
                // taken whole, where stopping at the apostrophe would open a character constant
                // and hide what follows.
                const bool number = c >= '0' && c <= '9';
                while (
                    position_ < text_.size() &&
                    (isIdentifierPart(text_[position_]) ||
                     (number && (text_[position_] == '.' || (text_[position_] == '\'' && position_ + 1 < text_.size() &&
                                                             isIdentifierPart(text_[position_ + 1]))))))
                    ++position_;
                // The prefix has to be the whole identifier touching the quote: `R"` starts a raw
                // string, `FOOR"` an ordinary one.
                if (!number && position_ < text_.size() && text_[position_] == '"' &&
                    isRawPrefix(text_.substr(start, position_ - start)))
                    skipRaw();
            } else {
                ++position_;
            }
        }
    }

    // True while the body holds nothing but the include name, so that `<` opens a header name in
    // `#include <a>` but stays an operator in `#if a < b`.
    static bool namesInclude(const std::string& body) {
        std::size_t start = 0;
        while (start < body.size() && isHorizontalBlank(body[start]))
            ++start;
        std::size_t end = body.size();
        while (end > start && isHorizontalBlank(body[end - 1]))
            --end;
        const std::string_view word(body.data() + start, end - start);
        return word == "include" || word == "include_next" || word == "import";
    }

    // The directive's line after its `#`, comments made white space; a
    // header name after #include kept as written.
    std::string readLogicalLine() {
        std::string body;
        while (position_ < text_.size()) {
            const char c = text_[position_];
            if (c == '\n')
                break;
            if (at("/*")) {
                skipBlockComment();
                body += ' ';
            } else if (at("//")) {
                skipLineComment();
            } else if (c == '"' || c == '\'' || (c == '<' && namesInclude(body))) {
                const std::size_t start = position_;
                if (c == '<') {
                    const std::size_t end = text_.find_first_of(">\n", position_);
                    position_ = end == std::string_view::npos || text_[end] == '\n' ? end : end + 1;
                    position_ = std::min(position_, text_.size());
                } else {
                    skipQuoted();
                }
                body.append(text_.substr(start, position_ - start));
            } else {
                body += c;
                ++position_;
            }
        }
        return body;
    }

    void readDirective(bool textBefore) {
        Directive directive;
        // Taken before the body is read, since comments in it can move the scanner to later lines.
        directive.line = currentLine();
        directive.textBefore = textBefore;
        ++position_;
        const std::string body = readLogicalLine();
        std::size_t nameStart = 0;
        while (nameStart < body.size() && isHorizontalBlank(body[nameStart]))
            ++nameStart;
        std::size_t nameEnd = nameStart;
        while (nameEnd < body.size() && isIdentifierPart(body[nameEnd]))
            ++nameEnd;
        const std::string_view name(body.data() + nameStart, nameEnd - nameStart);
        for (const auto& [spelling, kind] : kDirectiveNames) {
            if (spelling == name)
                directive.kind = kind;
        }
        if (directive.kind != DirectiveKind::Other) {
            const bool isInclude = directive.kind == DirectiveKind::Include ||
                                   directive.kind == DirectiveKind::IncludeNext ||
                                   directive.kind == DirectiveKind::Import;
            directive.tokens = lexTokens(std::string_view(body).substr(nameEnd), isInclude);
        }
        if (directive.kind == DirectiveKind::Define)
            directive.definition = parseDefinition(directive.tokens);
        result_.directives.push_back(std::move(directive));
    }

    std::string_view text_;
    const std::vector<std::size_t>& splices_;
    std::size_t position_ = 0;
    std::size_t newlines_ = 0;
    std::size_t nextSplice_ = 0;
    ScannedFile result_;
};

bool opensGroup(DirectiveKind kind) {
    return kind == DirectiveKind::If || kind == DirectiveKind::Ifdef || kind == DirectiveKind::Ifndef;
}

bool continuesGroup(DirectiveKind kind) {
    return kind == DirectiveKind::Elif || kind == DirectiveKind::Elifdef || kind == DirectiveKind::Elifndef ||
           kind == DirectiveKind::Else;
}

// An #if, #else and #endif at 0, 1 and 2 get the ends 1, 2 and 3: the #endif keeps the count, as
// does the last branch of a group left open. An #else or #endif with no open group links nothing.
void linkGroups(std::vector<Directive>& directives) {
    const auto count = static_cast<std::uint32_t>(directives.size());
    // The directive that opened or last continued each open level.
    std::vector<std::uint32_t> open;
    for (std::uint32_t i = 0; i < count; ++i) {
        Directive& directive = directives[i];
        directive.groupEnd = count;
        if (opensGroup(directive.kind)) {
            open.push_back(i);
        } else if (continuesGroup(directive.kind) && !open.empty()) {
            directives[open.back()].groupEnd = i;
            // The branch takes over its level's entry, so the next #elif, #else or #endif is
            // linked to it and not to the opening #if.
            open.back() = i;
        } else if (directive.kind == DirectiveKind::Endif && !open.empty()) {
            directives[open.back()].groupEnd = i;
            open.pop_back();
        }
    }
}

// The macro of `#ifndef X` or `#if !defined X` / `#if !defined(X)`.
std::string guardMacroOf(const Directive& first) {
    const Tokens& tokens = first.tokens;
    if (first.kind == DirectiveKind::Ifndef)
        return tokens.size() == 1 && tokens[0].kind == TokenKind::Identifier ? tokens[0].text : std::string();
    if (first.kind != DirectiveKind::If || tokens.size() < 3 || !tokens[0].is("!") || tokens[1].text != "defined")
        return {};
    // The token counts are exact, so `#if !defined X || Y` yields no guard: it can hold even with
    // X defined.
    if (tokens.size() == 3 && tokens[2].kind == TokenKind::Identifier)
        return tokens[2].text;
    if (tokens.size() == 5 && tokens[2].is("(") && tokens[3].kind == TokenKind::Identifier && tokens[4].is(")"))
        return tokens[3].text;
    return {};
}

std::string guardOf(const ScannedFile& file) {
    const std::vector<Directive>& directives = file.directives;
    if (directives.empty() || directives[0].textBefore || file.textAfterLast)
        return {};
    const std::size_t end = directives[0].groupEnd;
    // A group left open ends at the directive count, so the first test fails before
    // `directives[end]` could be read out of range. An #elif or #else of the outer group fails one
    // of the two tests as well.
    if (end + 1 != directives.size() || directives[end].kind != DirectiveKind::Endif)
        return {};
    return guardMacroOf(directives[0]);
}

// The queries a conditional writes out, in the words the evaluator asks them.
void collectQueries(const Directive& directive, std::vector<std::string>& queries) {
    const Tokens& tokens = directive.tokens;
    // #ifdef and its kin are rewritten as `defined` and the name, so `#ifdef __has_builtin` yields
    // the same query as `#if defined(__has_builtin)`.
    if (directive.kind == DirectiveKind::If || directive.kind == DirectiveKind::Elif)
        collectCompilerQueries(tokens, queries);
    else if (!tokens.empty() && isCompilerQuery(tokens[0].text))
        collectCompilerQueries(Tokens{Token{"defined", TokenKind::Identifier}, tokens[0]}, queries);
}

bool isConditional(DirectiveKind kind) {
    return kind == DirectiveKind::If || kind == DirectiveKind::Elif || kind == DirectiveKind::Ifdef ||
           kind == DirectiveKind::Ifndef || kind == DirectiveKind::Elifdef || kind == DirectiveKind::Elifndef;
}

}  // namespace

ScannedFile scanDirectives(std::string_view text) {
    // Without a backslash there can be no splice, and the text is scanned in place without a copy.
    const bool hasSplices = text.find('\\') != std::string_view::npos;
    const Unspliced unspliced = hasSplices ? removeSplices(text) : Unspliced{};
    ScannedFile file = Scanner(hasSplices ? std::string_view(unspliced.text) : text, unspliced.splices).scan();
    linkGroups(file.directives);
    file.guard = guardOf(file);
    for (const Directive& directive : file.directives) {
        if (isConditional(directive.kind))
            collectQueries(directive, file.compilerQueries);
    }
    return file;
}

}  // namespace preprocessor
