#include "tokenizer_test/tokenizer.h"

#include <cassert>
#include <filesystem>
#include <stdexcept>
#include <system_error>

#include "platform/TextFile.h"

namespace {

const char* const kBaseSpecialChars = "()[]{};.\n";
const char* const kRelationalSpecialChars = "<>!";
constexpr std::int32_t kRelationalMode = 1;
constexpr std::int32_t kCallersSetMode = 2;

constexpr unsigned char kWhiteSpace = 1;
constexpr unsigned char kIdentChar = 2;
constexpr unsigned char kSpecial = 4;

int byteAt(const std::string& text, std::size_t position) {
    return static_cast<unsigned char>(text[position]);
}

// The whole text of a file, read in text mode. The buffer is sized from the
// file's size up front, so it does not grow (and copy) while it fills.
bool readWholeFile(const std::string& windowsPath, std::string& text) {
    platform::TextFile file(windowsPath);
    if (!file.isOpen())
        return false;
    std::error_code ignored;
    const auto size = std::filesystem::file_size(platform::nativePath(windowsPath), ignored);
    if (!ignored)
        text.reserve(static_cast<std::size_t>(size));
    std::array<char, std::size_t{64} * 1024> chunk;
    for (std::size_t got; (got = file.read(chunk.data(), chunk.size())) > 0;)
        text.append(chunk.data(), got);
    return true;
}

}  // namespace

Tokenizer::Tokenizer(const std::string& source, bool sourceIsFile) {
    if (!source.empty() && !openSource(source, sourceIsFile))
        throw std::runtime_error("can't open " + source);
    // The C locale's classes, applied to the byte's unsigned value: bytes
    // from 0x80 up, like the two marks, are neither whitespace nor identifier
    // characters, so they group with punctuation.
    for (const char c : {' ', '\t', '\n', '\v', '\f', '\r'})
        charClasses_[slotIndex(static_cast<unsigned char>(c))] = kWhiteSpace;
    for (int c = 0; c < 256; ++c)
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_')
            charClasses_[slotIndex(c)] = kIdentChar;
    setSpecialMode(0);
}

bool Tokenizer::openSource(const std::string& source, bool sourceIsFile) {
    // A string source is taken whole: a NUL byte is a byte like any other.
    if (sourceIsFile) {
        if (!readWholeFile(source, text_))
            return false;
    } else {
        text_ = source;
    }
    hasSource_ = true;
    return true;
}

// A token is a run of bytes of the source: once it has begun, the loop ends
// it before it would skip whitespace or a comment. So it is kept as where it
// began in the buffer and cut out when it ends.
std::string Tokenizer::nextToken() {
    if (!hasSource_)
        return std::string();
    skipWhiteSpace();
    if (isSpecial(lookaheadChar_)) {
        advance();
        return std::string(1, static_cast<char>(currentChar_));
    }
    bool tokenBegun = false;
    std::size_t tokenBegin = position_;
    for (;;) {
        if (isEndOfInput())
            return tokenBegun ? textSince(tokenBegin) : std::string();
        advance();
        // Only the very first read can find nothing: the source is empty.
        if (currentChar_ == kEndMark)
            return std::string();
        if (isBeginComment()) {
            // A comment ends the token before it and is read on the next call.
            if (tokenBegun) {
                putBack(currentChar_);
                return textSince(tokenBegin);
            }
            eatComment();
        } else if (isBeginQuote()) {
            if (tokenBegun) {
                putBack(currentChar_);
                return textSince(tokenBegin);
            }
            return eatQuote();
        } else if (!tokenBegun && !isWhiteSpace(currentChar_)) {
            tokenBegun = true;
            tokenBegin = position_ - 1;
        }
        if (tokenBegun) {
            // Within a run of identifier characters nothing but the window
            // moves: no comment, quote, brace, line feed or token end comes up.
            while (isPlainIdentChar(currentChar_) && isPlainIdentChar(lookaheadChar_))
                shiftWindow();
            if (isTokenEnd())
                return textSince(tokenBegin);
        }
    }
}

void Tokenizer::setSpecialMode(std::int32_t mode) {
    mode_ = mode;
    useSpecialChars(mode == kRelationalMode ? std::string(kRelationalSpecialChars) + kBaseSpecialChars
                                            : std::string(kBaseSpecialChars));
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

int Tokenizer::peekChar() const {
    return position_ < text_.size() ? byteAt(text_, position_) : kEndMark;
}

int Tokenizer::readChar() {
    return position_ < text_.size() ? byteAt(text_, position_++) : kEndMark;
}

// Steps the window back by one; the next advance reads `c` again and brings
// the window to where it was before `c` was read.
void Tokenizer::putBack(int c) {
    assert(position_ > 0 && byteAt(text_, position_ - 1) == c && "only the character just read goes back");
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

void Tokenizer::advance() {
    [[maybe_unused]] const int oldLookahead = lookaheadChar_;
    shiftWindow();
    assert((oldLookahead == kNothingRead || currentChar_ == oldLookahead) &&
           "the window must move onto the character it looked at");
    if (currentChar_ == '\n')
        ++lineCount_;
    if (scanState_ == kOutside) {
        if (currentChar_ == '{')
            ++braceLevel_;
        else if (currentChar_ == '}')
            --braceLevel_;
    }
}

// A line feed in the lookahead is left for nextToken to return as a token.
// The other whitespace characters touch no counter, so the window just moves.
void Tokenizer::skipWhiteSpace() {
    while (isWhiteSpace(lookaheadChar_) && lookaheadChar_ != '\n')
        shiftWindow();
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

bool Tokenizer::isPlainIdentChar(int c) const {
    return (classOf(c) & (kIdentChar | kSpecial)) == kIdentChar;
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
    // Only a lookahead of this can end the comment, and inside it only a
    // line feed is counted: up to either, the window just moves.
    const int closer = lineComment_ ? int{'\n'} : int{'/'};
    bool atEnd = isEndComment();
    while (!atEnd && !isEndOfInput()) {
        advance();
        while (lookaheadChar_ != closer && lookaheadChar_ != '\n' && !isEndOfInput())
            shiftWindow();
        atEnd = isEndComment();
    }
    if (atEnd && !lineComment_)
        advance();
    scanState_ = kOutside;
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

// Called on the opening quote; a string that the input leaves open runs to
// the end of the input. The escape state is brought up to date on every
// character before the end test reads it.
std::string Tokenizer::eatQuote() {
    scanState_ = kInQuote;
    singleQuoted_ = currentChar_ == '\'';
    const std::size_t begin = position_ - 1;
    noteEscape();
    bool atEnd = isEndQuote();
    while (!atEnd && !isEndOfInput()) {
        advance();
        noteEscape();
        atEnd = isEndQuote();
    }
    if (atEnd) {
        nextUnescaped_ = false;
        advance();
    }
    scanState_ = kOutside;
    return textSince(begin);
}

// The bytes from `begin` up to the current character.
std::string Tokenizer::textSince(std::size_t begin) const {
    return text_.substr(begin, position_ - begin);
}
