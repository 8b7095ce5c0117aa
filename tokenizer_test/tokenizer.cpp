#include "tokenizer_test/tokenizer.h"

#include <algorithm>
#include <cassert>
#include <cstring>
#include <stdexcept>

#include "platform/TextFile.h"
#include "tokenizer_test/ByteRuns.h"
#include "tokenizer_test/StretchCounter.h"

namespace {

const char* const kBaseSpecialChars = "()[]{};.\n";
const char* const kRelationalSpecialChars = "<>!";
constexpr std::int32_t kRelationalMode = 1;
constexpr std::int32_t kCallersSetMode = 2;

constexpr unsigned char kWhiteSpace = 1;
constexpr unsigned char kIdentChar = 2;
constexpr unsigned char kSpecial = 4;
// For the fast steps only: punctuation that neither begins a comment or a
// quoted string nor counts as a brace, nor is the NUL after the bytes held.
constexpr unsigned char kPlainPunctuation = 8;
// What ends a run of bytes of the kind "other".
constexpr unsigned char kNotOther = kWhiteSpace | kIdentChar | kSpecial;

std::size_t lineFeedsIn(const char* begin, const char* end) {
    return byteruns::countOf(begin, end, '\n');
}

}  // namespace

Tokenizer::Tokenizer(const std::string& source, bool sourceIsFile)
    : hasSource_(!source.empty()), text_(openSource(source, sourceIsFile)) {}

Tokenizer::Tokenizer(std::unique_ptr<platform::TextFile> file) : hasSource_(true), text_(std::move(file)) {}

// A string source is taken whole: a NUL byte is a byte like any other.
SourceText Tokenizer::openSource(const std::string& source, bool sourceIsFile) {
    if (!sourceIsFile || source.empty())
        return SourceText(sourceIsFile ? std::string() : source);
    auto file = std::make_unique<platform::TextFile>(source);
    if (!file->isOpen())
        throw std::runtime_error("can't open " + source);
    return SourceText(std::move(file));
}

// The C locale's classes, applied to the byte's unsigned value (bytes from
// 0x80 up, like the two marks, are neither whitespace nor identifier
// characters, so they group with punctuation), with the base set special.
// Made once: every tokenizer starts from it, and so does every change of
// the special mode.
const Tokenizer::ClassTable& Tokenizer::baseClasses() {
    static const ClassTable classes = [] {
        ClassTable table{};
        const auto slot = [&table](int c) -> unsigned char& {
            return table[static_cast<std::size_t>(c - kNothingRead)];
        };
        for (int c = 0; c < 256; ++c) {
            const char byte = static_cast<char>(c);
            if (byteruns::isWhiteSpaceByte(byte))
                slot(c) = kWhiteSpace;
            else if (byteruns::isIdentByte(byte))
                slot(c) = kIdentChar;
            else if (c != 0 && std::strchr("/'\"{}", c) == nullptr)
                slot(c) = kPlainPunctuation;
        }
        for (const char* c = kBaseSpecialChars; *c != '\0'; ++c)
            slot(static_cast<unsigned char>(*c)) |= kSpecial;
        return table;
    }();
    return classes;
}

// The rules of one token: the blanks before it are skipped; a special
// character is a token of its own; else the window moves on a character at a
// time, dropping comments and whitespace before the token, taking a quoted
// string whole, until the token collected ends. Each pass of that loop is
// first offered to the fast steps. The token's bytes are left at
// [tokenBegin_, position_); false when the input has none left. Inline, so
// that neither caller pays a call per token.
inline bool Tokenizer::scanToken() {
    tokenBegin_ = kNoToken;
    if (!hasSource_)
        return false;
    skipWhiteSpace();
    if (isSpecial(lookaheadChar_)) {
        advance();
        tokenBegin_ = position_ - 1;
        return true;
    }
    for (;;) {
        if (isEndOfInput())
            return tokenBegun();
        const FastStep step = takeFastStep();
        if (step == FastStep::kTookToken)
            return true;
        if (step == FastStep::kMoved)
            continue;
        advance();
        // Only the very first read can find nothing: the source is empty.
        if (currentChar_ == kEndMark)
            return false;
        if (isBeginComment()) {
            // A comment ends the token before it and is read on the next call.
            if (tokenBegun()) {
                putBack(currentChar_);
                return true;
            }
            eatComment();
        } else if (isBeginQuote()) {
            if (tokenBegun()) {
                putBack(currentChar_);
                return true;
            }
            eatQuote();
            return true;
        } else if (!tokenBegun() && !isWhiteSpace(currentChar_)) {
            tokenBegin_ = position_ - 1;
        }
        if (tokenBegun() && isTokenEnd())
            return true;
    }
}

// Between two tokens, in plain text (no comment can begin there and no
// quoted string open) and with no identifier character special, the rules
// come down to the kinds of the bytes: blanks and a line feed that is not
// special are skipped, a special byte is a token of its own, and a run of
// identifier characters or of other bytes is one token. A token that runs up
// to the end of the plain text may go on after it, so it is left to the
// rules, with the whitespace before it. The window moves over the token at
// once, as the rules would move it, and the counters count what it passed:
// line feeds only among the whitespace or as a token, braces only as a
// token or in a run of other bytes.
inline bool Tokenizer::takePlainToken() {
    if (!plainIdentRuns_ || lookaheadChar_ < 0)
        return false;
    const char* const text = text_.data();
    const char* const plainEnd = text + plainTextEnd_;
    const char* begin = text + position_;
    std::int32_t lineFeeds = 0;
    for (; begin < plainEnd && isWhiteSpace(static_cast<unsigned char>(*begin)); ++begin) {
        if (*begin != '\n')
            continue;
        if (lineFeedIsToken_)
            break;
        ++lineFeeds;
    }
    if (begin >= plainEnd)
        return false;
    const unsigned char first = classOf(static_cast<unsigned char>(*begin));
    const char* end = begin + 1;
    std::int32_t braces = 0;
    if ((first & kSpecial) != 0) {
        lineFeeds += *begin == '\n' ? 1 : 0;
        braces = *begin == '{' ? 1 : *begin == '}' ? -1 : 0;
    } else if ((first & kIdentChar) != 0) {
        end = byteruns::identRunEnd(end, plainEnd);
    } else {
        for (; end < plainEnd && (classOf(static_cast<unsigned char>(*end)) & kNotOther) == 0; ++end)
            braces += *end == '{' ? 1 : *end == '}' ? -1 : 0;
        braces += *begin == '{' ? 1 : *begin == '}' ? -1 : 0;
    }
    if (end >= plainEnd)
        return false;
    lineCount_ += lineFeeds;
    braceLevel_ += braces;
    tokenBegin_ = static_cast<std::size_t>(begin - text);
    moveOver(static_cast<std::size_t>(end - text) - position_);
    return true;
}

std::string_view Tokenizer::nextTokenView() {
    if (takePlainToken())
        return tokenText();
    if (!scanToken())
        return std::string_view();
    notePlainText();
    return tokenText();
}

// A token is a run of bytes of the source: once it has begun, the loop ends
// it before it would skip whitespace or a comment. So it is kept as where it
// began and cut out when it ends.
std::string Tokenizer::nextToken() {
    return scanToken() ? std::string(tokenText()) : std::string();
}

// Once the window has passed the plain text found last, the next stretch
// of it starts where the window is.
void Tokenizer::notePlainText() {
    if (position_ < plainTextEnd_ || lookaheadChar_ < 0)
        return;
    const char* const begin = text_.data() + position_;
    plainTextEnd_ =
        position_ + static_cast<std::size_t>(byteruns::plainTextRunEnd(begin, text_.data() + text_.size()) - begin);
}

// The window stops where nextToken leaves it, with the counters of the
// bytes moved over; a stretch with no token moves nothing.
void Tokenizer::moveOverStretch(const StretchCounter::Stretch& stretch) {
    if (stretch.length == 0)
        return;
    lineCount_ += static_cast<std::int32_t>(stretch.lineFeeds);
    braceLevel_ += stretch.braces;
    moveOver(stretch.length);
}

std::string Tokenizer::specialBytes() const {
    std::string specials;
    for (int c = 0; c < 256; ++c)
        if (isSpecial(c))
            specials += static_cast<char>(c);
    return specials;
}

std::size_t Tokenizer::countTokens() {
    std::size_t count = 0;
    for (;;) {
        count += countStretch();
        if (!scanToken())
            return count;
        ++count;
    }
}

// Between two tokens, the tokens of the stretch ahead that holds no comment
// and no quoted string, with its line feeds and braces, can be counted at
// once: there the rules come down to the kinds of the bytes.
std::size_t Tokenizer::countStretch() {
    if (!mayTakeStretch())
        return 0;
    const StretchCounter::Stretch stretch =
        stretchCounter_.count(text_.data() + position_, text_.data() + text_.size());
    moveOverStretch(stretch);
    return stretch.tokens;
}

// Before a token has begun, the passes of the rules over a run of bytes of
// one kind in the lookahead can be told at once:
// - whitespace (the line feed too, whether special or not: the loop only
//   meets a special one at the start of the input or after a comment) is
//   skipped, and only its line feeds count;
// - identifier characters, none of them special, are one token that ends
//   where the run does: none of them begins a comment or a quoted string or
//   counts;
// - plain punctuation begins a token that goes on over the whole run for
//   the same reasons; the rules then say whether it ends there.
// A run may go on in the next block: its steps repeat while the lookahead
// is still of its kind.
inline Tokenizer::FastStep Tokenizer::takeFastStep() {
    if (tokenBegun())
        return FastStep::kNone;
    const unsigned char classes = classOf(lookaheadChar_);
    if ((classes & kWhiteSpace) != 0) {
        const bool moved = moveOverRuns([this](const char* begin, const char* end) {
            const char* const runEnd = byteruns::whiteSpaceRunEnd(begin, end);
            lineCount_ += static_cast<std::int32_t>(lineFeedsIn(begin, runEnd));
            return runEnd;
        });
        return moved ? FastStep::kMoved : FastStep::kNone;
    }
    tokenBegin_ = position_;
    if ((classes & kIdentChar) != 0 && plainIdentRuns_ && moveOverRuns(byteruns::identRunEnd))
        return FastStep::kTookToken;
    if ((classes & (kPlainPunctuation | kSpecial)) == kPlainPunctuation &&
        moveOverRuns([this](const char* begin, const char*) {
            const char* p = begin;
            while ((classOf(static_cast<unsigned char>(*p)) & (kPlainPunctuation | kSpecial)) == kPlainPunctuation)
                ++p;
            return p;
        }))
        return isTokenEnd() ? FastStep::kTookToken : FastStep::kMoved;
    tokenBegin_ = kNoToken;
    return FastStep::kNone;
}

// Moves the window over the run that `runEnd` finds from the lookahead on
// among the bytes held, and over its rest in the next block when it runs up
// to their end. False when there was no such run: a step that found none
// leaves the bytes to the rules, so a scan can never stand still.
template <typename RunEnd>
inline bool Tokenizer::moveOverRuns(RunEnd runEnd) {
    bool moved = false;
    for (;;) {
        const char* const begin = text_.data() + position_;
        const char* const held = text_.data() + text_.size();
        const char* const end = runEnd(begin, held);
        if (end == begin)
            return moved;
        const bool goesOn = end == held;
        moveOver(static_cast<std::size_t>(end - begin));
        moved = true;
        if (!goesOn)
            return true;
    }
}

void Tokenizer::setSpecialMode(std::int32_t mode) {
    mode_ = mode;
    charClasses_ = baseClasses();
    if (mode == kRelationalMode)
        for (const char* c = kRelationalSpecialChars; *c != '\0'; ++c)
            setSpecial(*c, true);
    noteSpecialSet();
}

// The set arrives as the caller's copy, like every string argument here.
// cppcheck-suppress passedByValue
void Tokenizer::setSpecialChars(std::string chars) {
    mode_ = kCallersSetMode;
    for (int c = 0; c < 256; ++c)
        setSpecial(static_cast<char>(c), false);
    for (const char c : chars)
        setSpecial(c, true);
    noteSpecialSet();
}

void Tokenizer::setSingleQuotes(bool on) {
    singleQuotes_ = on;
    // A special single quote would be a token of its own before it could
    // open a string, so quoting on means the quote is not special.
    setSpecial('\'', !on);
    noteSpecialSet();
}

void Tokenizer::setSpecial(char c, bool special) {
    unsigned char& classes = charClasses_[static_cast<std::size_t>(static_cast<unsigned char>(c) - kNothingRead)];
    if (special)
        classes |= kSpecial;
    else
        classes &= static_cast<unsigned char>(~kSpecial);
}

void Tokenizer::noteSpecialSet() {
    lineFeedIsToken_ = isSpecial('\n');
    stretchCounter_ = StretchCounter(specialBytes());
    plainIdentRuns_ = true;
    for (int c = 0; c < 256; ++c)
        if (isIdentChar(c) && isSpecial(c))
            plainIdentRuns_ = false;
}

inline int Tokenizer::peekChar() {
    if (position_ == text_.size() && !readMore())
        return kEndMark;
    return static_cast<unsigned char>(text_.data()[position_]);
}

inline int Tokenizer::readChar() {
    if (position_ == text_.size() && !readMore())
        return kEndMark;
    return static_cast<unsigned char>(text_.data()[position_++]);
}

// The source keeps the token being collected, or at least the current
// character (a token may begin there, or it may be put back), and drops
// what came before.
bool Tokenizer::readMore() {
    const std::size_t current = position_ > 0 ? position_ - 1 : 0;
    const std::size_t keepFrom = tokenBegun() ? std::min(tokenBegin_, current) : current;
    const bool more = text_.readMore(keepFrom);
    position_ -= keepFrom;
    plainTextEnd_ = plainTextEnd_ > keepFrom ? plainTextEnd_ - keepFrom : 0;
    if (tokenBegun())
        tokenBegin_ -= keepFrom;
    return more;
}

// Steps the window back by one; the next advance reads `c` again and brings
// the window to where it was before `c` was read.
void Tokenizer::putBack(int c) {
    assert(position_ > 0 && static_cast<unsigned char>(text_.data()[position_ - 1]) == c &&
           "only the character just read goes back");
    --position_;
    lookaheadChar_ = c;
    currentChar_ = previousChar_;
    previousChar_ = beforePreviousChar_;
}

inline void Tokenizer::advance() {
    [[maybe_unused]] const int oldLookahead = lookaheadChar_;
    beforePreviousChar_ = previousChar_;
    previousChar_ = currentChar_;
    currentChar_ = readChar();
    lookaheadChar_ = peekChar();
    assert((oldLookahead == kNothingRead || currentChar_ == oldLookahead) &&
           "the window must move onto the character it looked at");
    if (currentChar_ == '\n')
        ++lineCount_;
    else if ((currentChar_ == '{' || currentChar_ == '}') && scanState_ == kOutside)
        braceLevel_ += currentChar_ == '{' ? 1 : -1;
}

// What `count` calls of advance do, for bytes from the lookahead on that the
// source already holds and that touch no counter.
inline void Tokenizer::moveOver(std::size_t count) {
    assert(count > 0 && position_ + count <= text_.size() && "the window moves over held bytes");
    const auto byteAt = [this](std::size_t index) { return int{static_cast<unsigned char>(text_.data()[index])}; };
    const std::size_t end = position_ + count;
    if (count >= 3) {
        beforePreviousChar_ = byteAt(end - 3);
        previousChar_ = byteAt(end - 2);
    } else if (count == 2) {
        beforePreviousChar_ = currentChar_;
        previousChar_ = byteAt(end - 2);
    } else {
        beforePreviousChar_ = previousChar_;
        previousChar_ = currentChar_;
    }
    currentChar_ = byteAt(end - 1);
    position_ = end;
    lookaheadChar_ = peekChar();
}

// A line feed in the lookahead is left for the token rules to take.
// The other whitespace characters touch no counter, so the window just moves.
inline void Tokenizer::skipWhiteSpace() {
    if (!isWhiteSpace(lookaheadChar_) || lookaheadChar_ == '\n')
        return;
    // Most often one blank between two tokens.
    if (!byteruns::isBlankByte(text_.data()[position_ + 1]))
        moveOver(1);
    bool moved = true;
    while (moved && isWhiteSpace(lookaheadChar_) && lookaheadChar_ != '\n')
        moved = moveOverRuns(byteruns::blankRunEnd);
}

bool Tokenizer::isWhiteSpace(int c) const {
    return (classOf(c) & kWhiteSpace) != 0;
}

bool Tokenizer::isIdentChar(int c) const {
    return (classOf(c) & kIdentChar) != 0;
}

bool Tokenizer::isSpecial(int c) const {
    return (classOf(c) & kSpecial) != 0;
}

bool Tokenizer::isTokenEnd() const {
    return isWhiteSpace(lookaheadChar_) || isSpecial(lookaheadChar_) || isSpecial(currentChar_) ||
           isIdentChar(currentChar_) != isIdentChar(lookaheadChar_) || isEndOfInput();
}

bool Tokenizer::isBeginComment() const {
    return previousChar_ != '\\' && currentChar_ == '/' && (lookaheadChar_ == '*' || lookaheadChar_ == '/');
}

// A backslash before the line feed carries a line comment on to the next
// line; the asterisk of the opening "/*" can already close a block comment.
bool Tokenizer::isEndComment() const {
    if (lineComment_)
        return currentChar_ != '\\' && lookaheadChar_ == '\n';
    return previousChar_ != '\\' && currentChar_ == '*' && lookaheadChar_ == '/';
}

// Called on the comment's first slash; leaves the window on its last
// character. A line comment's line feed stays in the lookahead.
void Tokenizer::eatComment() {
    scanState_ = kInComment;
    lineComment_ = lookaheadChar_ == '/';
    bool atEnd = isEndComment();
    while (!atEnd && !isEndOfInput()) {
        advance();
        skipCommentBody();
        atEnd = isEndComment();
    }
    if (atEnd && !lineComment_)
        advance();
    scanState_ = kOutside;
}

// A fast step: only a lookahead of a line feed (line comment) or a slash
// (block comment) can end the comment, and inside it only line feeds are
// counted, so up to the next such lookahead the window moves in one step.
void Tokenizer::skipCommentBody() {
    const char closer = lineComment_ ? '\n' : '/';
    while (lookaheadChar_ != closer && !isEndOfInput()) {
        const char* const begin = text_.data() + position_;
        const char* const held = text_.data() + text_.size();
        const char* const found =
            static_cast<const char*>(std::memchr(begin, closer, static_cast<std::size_t>(held - begin)));
        const char* const end = found != nullptr ? found : held;
        if (!lineComment_)
            lineCount_ += static_cast<std::int32_t>(lineFeedsIn(begin, end));
        moveOver(static_cast<std::size_t>(end - begin));
    }
}

bool Tokenizer::isBeginQuote() const {
    return previousChar_ != '\\' && ((currentChar_ == '\'' && singleQuotes_) || currentChar_ == '"');
}

// In a run of backslashes the first, third, fifth one escapes the character
// after it and the second, fourth one is itself escaped.
void Tokenizer::noteEscape() {
    if (currentChar_ == '\\')
        nextUnescaped_ = previousChar_ == '\\' ? !nextUnescaped_ : false;
    else
        nextUnescaped_ = true;
}

bool Tokenizer::isEndQuote() const {
    const bool closes = singleQuoted_ ? lookaheadChar_ == '\'' : lookaheadChar_ == '"';
    return closes && nextUnescaped_;
}

// Called on the opening quote, which begins the token; a string that the
// input leaves open runs to the end of the input. The escape state is brought
// up to date on every character before the end test reads it.
void Tokenizer::eatQuote() {
    scanState_ = kInQuote;
    singleQuoted_ = currentChar_ == '\'';
    tokenBegin_ = position_ - 1;
    noteEscape();
    bool atEnd = isEndQuote();
    while (!atEnd && !isEndOfInput()) {
        advance();
        skipQuotedRun();
        noteEscape();
        atEnd = isEndQuote();
    }
    if (atEnd) {
        nextUnescaped_ = false;
        advance();
    }
    scanState_ = kOutside;
}

// A fast step: bytes that neither close the string nor escape nor count
// (anything but the opening quote, a backslash and a line feed) change
// nothing but the window and leave the character after them unescaped, so
// the window moves over a run of them in one step.
void Tokenizer::skipQuotedRun() {
    const char quote = singleQuoted_ ? '\'' : '"';
    moveOverRuns([quote](const char* begin, const char* end) { return byteruns::quotedRunEnd(begin, end, quote); });
}

// The token collected so far: the bytes from its first up to the current
// character.
std::string_view Tokenizer::tokenText() const {
    return tokenBegun() ? std::string_view(text_.data() + tokenBegin_, position_ - tokenBegin_) : std::string_view();
}
