#include "tokenizer_test/tokenizer.h"

#include <algorithm>
#include <cassert>
#include <cstring>
#include <stdexcept>

#include "platform/TextFile.h"

namespace {

const char* const kBaseSpecialChars = "()[]{};.\n";
const char* const kRelationalSpecialChars = "<>!";
constexpr std::int32_t kRelationalMode = 1;
constexpr std::int32_t kCallersSetMode = 2;

constexpr unsigned char kWhiteSpace = 1;
constexpr unsigned char kIdentChar = 2;
constexpr unsigned char kSpecial = 4;

constexpr unsigned char kBlank = 8;  // whitespace other than the line feed
// Punctuation that neither begins a comment or a quoted string nor counts as
// a brace, nor is the NUL that ends the bytes held.
constexpr unsigned char kPlainPunctuation = 16;
// The line feed and the curly braces: the bytes advance counts.
constexpr unsigned char kCounted = 32;

std::size_t lineFeedsIn(const char* begin, const char* end) {
    return static_cast<std::size_t>(std::count(begin, end, '\n'));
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
        for (const char c : {' ', '\t', '\v', '\f', '\r'})
            table[slotIndex(static_cast<unsigned char>(c))] = kWhiteSpace | kBlank;
        table[slotIndex('\n')] = kWhiteSpace;
        for (int c = 0; c < 256; ++c)
            if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_')
                table[slotIndex(c)] = kIdentChar;
        for (int c = 1; c < 256; ++c)
            if (table[slotIndex(c)] == 0 && std::strchr("/'\"{}", c) == nullptr)
                table[slotIndex(c)] = kPlainPunctuation;
        for (const char* c = kBaseSpecialChars; *c != '\0'; ++c)
            table[slotIndex(static_cast<unsigned char>(*c))] |= kSpecial;
        for (const char c : {'\n', '{', '}'})
            table[slotIndex(static_cast<unsigned char>(c))] |= kCounted;
        return table;
    }();
    return classes;
}

// Moves over the next token and leaves its bytes at [tokenBegin_,
// position_); false when the input has none left. Inline, so that neither
// caller pays a call per token.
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
    if (isPlainIdentChar(lookaheadChar_)) {
        skipIdentifier();
        return true;
    }
    if (isPlain<kPlainPunctuation>(lookaheadChar_)) {
        // What the loop below does over such a run, in one step: each of its
        // bytes joins the token, and none ends it before the last.
        tokenBegin_ = position_;
        moveOver(runLength<kPlainPunctuation>());
        if (isTokenEnd())
            return true;
    }
    for (;;) {
        if (isEndOfInput())
            return tokenBegun();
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
        } else if (!tokenBegun()) {
            if (isWhiteSpace(currentChar_)) {
                // Before a token only the line feeds of a run of whitespace
                // count: the window moves over it in one step.
                while (isWhiteSpace(lookaheadChar_)) {
                    const std::size_t length = runLength<kWhiteSpace>();
                    lineCount_ += static_cast<std::int32_t>(
                        lineFeedsIn(text_.data() + position_, text_.data() + position_ + length));
                    moveOver(length);
                }
                continue;
            }
            tokenBegin_ = position_ - 1;
        }
        if (tokenBegun()) {
            // Within a run of identifier characters nothing but the window
            // moves: no comment, quote, brace, line feed or token end comes up.
            while (isPlainIdentChar(currentChar_) && isPlainIdentChar(lookaheadChar_))
                moveOver(runLength<kIdentChar>());
            if (isTokenEnd())
                return true;
        }
    }
}

// A token is a run of bytes of the source: once it has begun, the loop ends
// it before it would skip whitespace or a comment. So it is kept as where it
// began and cut out when it ends.
std::string Tokenizer::nextToken() {
    return scanToken() ? tokenText() : std::string();
}

std::size_t Tokenizer::countTokens() {
    std::size_t count = 0;
    while (scanToken())
        ++count;
    return count;
}

// What the loop of nextToken does with an identifier character in the
// lookahead, in one step: no comment, quote, brace or line feed comes up, and
// the token ends where the run of identifier characters does.
void Tokenizer::skipIdentifier() {
    tokenBegin_ = position_;
    do
        moveOver(runLength<kIdentChar>());
    while (isPlainIdentChar(lookaheadChar_));
}

void Tokenizer::setSpecialMode(std::int32_t mode) {
    mode_ = mode;
    charClasses_ = baseClasses();
    if (mode == kRelationalMode)
        for (const char* c = kRelationalSpecialChars; *c != '\0'; ++c)
            setSpecial(*c, true);
}

// The set arrives as the caller's copy, like every string argument here.
// cppcheck-suppress passedByValue
void Tokenizer::setSpecialChars(std::string chars) {
    mode_ = kCallersSetMode;
    useSpecialChars(chars);
}

void Tokenizer::setSingleQuotes(bool on) {
    singleQuotes_ = on;
    // A special single quote would be a token of its own before it could
    // open a string, so quoting on means the quote is not special.
    setSpecial('\'', !on);
}

void Tokenizer::useSpecialChars(const std::string& chars) {
    for (int c = 0; c < 256; ++c)
        setSpecial(static_cast<char>(c), false);
    for (const char c : chars)
        setSpecial(c, true);
}

void Tokenizer::setSpecial(char c, bool special) {
    unsigned char& classes = charClasses_[slotIndex(static_cast<unsigned char>(c))];
    classes = static_cast<unsigned char>(special ? classes | kSpecial : classes & ~kSpecial);
}

int Tokenizer::peekChar() {
    if (position_ == text_.size() && !readMore())
        return kEndMark;
    return static_cast<unsigned char>(text_.data()[position_]);
}

int Tokenizer::readChar() {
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

void Tokenizer::shiftWindow() {
    beforePreviousChar_ = previousChar_;
    previousChar_ = currentChar_;
    currentChar_ = readChar();
    lookaheadChar_ = peekChar();
}

// What `count` calls of shiftWindow do, for bytes from the lookahead on that
// the source already holds.
void Tokenizer::moveOver(std::size_t count) {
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

// The number of bytes from the lookahead on, as far as the source holds
// them, that have every class of `kClasses` and no other the window cares
// about here. Called with such a byte in the lookahead, so it is at least 1;
// the NUL after the bytes held has none of the classes and ends the scan.
template <unsigned char kClasses>
std::size_t Tokenizer::runLength() const {
    constexpr unsigned char kMask =
        kClasses == kIdentChar || kClasses == kPlainPunctuation ? kClasses | kSpecial : kClasses;
    const char* const begin = text_.data() + position_;
    const char* p = begin;
    while ((classOfByte(*p) & kMask) == kClasses)
        ++p;
    return static_cast<std::size_t>(p - begin);
}

void Tokenizer::advance() {
    [[maybe_unused]] const int oldLookahead = lookaheadChar_;
    shiftWindow();
    assert((oldLookahead == kNothingRead || currentChar_ == oldLookahead) &&
           "the window must move onto the character it looked at");
    if ((classOf(currentChar_) & kCounted) != 0)
        countLineOrBrace(currentChar_);
}

void Tokenizer::countLineOrBrace(int c) {
    if (c == '\n')
        ++lineCount_;
    else if (scanState_ == kOutside)
        braceLevel_ += c == '{' ? 1 : -1;
}

// A line feed in the lookahead is left for nextToken to return as a token.
// The other whitespace characters touch no counter, so the window just moves.
void Tokenizer::skipWhiteSpace() {
    while (isBlank(lookaheadChar_))
        moveOver(runLength<kBlank>());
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

bool Tokenizer::isBlank(int c) const {
    return (classOf(c) & kBlank) != 0;
}

bool Tokenizer::isPlainIdentChar(int c) const {
    return isPlain<kIdentChar>(c);
}

// `c` has the class and is not special.
template <unsigned char kClass>
bool Tokenizer::isPlain(int c) const {
    return (classOf(c) & (kClass | kSpecial)) == kClass;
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

// Only a lookahead of a line feed (line comment) or a slash (block comment)
// can end the comment, and inside it only line feeds are counted: up to the
// next such lookahead the window moves in one step.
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

// Bytes that neither close the string nor escape nor count (anything but the
// opening quote, a backslash and a line feed) change nothing but the window
// and leave the character after them unescaped: the window moves over a run
// of them in one step.
void Tokenizer::skipQuotedRun() {
    const char quote = singleQuoted_ ? '\'' : '"';
    // A NUL ends a run too: the one after the bytes held is no byte of the
    // source, and one inside the string just takes the step by step way.
    const auto isPlain = [quote](int c) { return c != quote && c != '\\' && c != '\n' && c != '\0' && c != kEndMark; };
    while (isPlain(lookaheadChar_)) {
        const char* const begin = text_.data() + position_;
        const char* p = begin;
        while (isPlain(static_cast<unsigned char>(*p)))
            ++p;
        moveOver(static_cast<std::size_t>(p - begin));
    }
}

// The token collected so far: the bytes from its first up to the current
// character.
std::string Tokenizer::tokenText() const {
    return tokenBegun() ? std::string(text_.data() + tokenBegin_, position_ - tokenBegin_) : std::string();
}
