/*
 * Cuts a source text into tokens one byte at a time. nextToken drives the work: advance shifts the
 * window by one character and keeps the line and brace counts, the begin and end tests look at the
 * window, and eatComment and eatQuote consume the rest once an opening character is current. The
 * begin tests also record which kind of comment or quote was opened, and the end tests rely on
 * that, so a begin test must come first.
 */
#include "tests/support/ReferenceTokenizer.h"

#include <algorithm>
#include <cassert>
#include <stdexcept>
#include <utility>

#include "platform/TextFile.h"

namespace testsupport {

namespace {

const std::string kBaseSet = "()[]{};.\n";
const std::string kModeOneExtras = "<>!";
constexpr std::size_t kReadBlock = 1 << 16;

// The whole text of a file, or false when it cannot be opened.
bool readTextFile(const std::string& path, std::string& text) {
    platform::TextFile file(path);
    if (!file.isOpen())
        return false;
    std::string block(kReadBlock, '\0');
    // Only the first `got` bytes of the block are fresh, so nothing past them is appended; a read
    // of 0 bytes ends the loop.
    for (std::size_t got = file.read(block.data(), block.size()); got > 0; got = file.read(block.data(), block.size()))
        text.append(block, 0, got);
    return true;
}

}  // namespace

ReferenceTokenizer::ReferenceTokenizer(const std::string& source, bool sourceIsFile) {
    // An empty source leaves stream_ null, which nextToken checks first; an empty file still gets
    // a stream.
    if (!source.empty() && !openSource(source, sourceIsFile))
        throw std::runtime_error("can't open " + source);
    specialChars_ = kBaseSet;
}

int ReferenceTokenizer::windowValue(std::istringstream::int_type c) {
    return c == std::istringstream::traits_type::eof() ? kEndMark : static_cast<int>(c);
}

bool ReferenceTokenizer::openSource(const std::string& source, bool sourceIsFile) {
    std::string text;
    if (sourceIsFile && !readTextFile(source, text))
        return false;
    stream_ = std::make_unique<std::istringstream>(sourceIsFile ? text : source);
    return stream_->good();
}

int ReferenceTokenizer::peekChar() {
    if (!putBackStore_.empty())
        return putBackStore_.back();
    // Peeking at the end sets the stream's eofbit, so streamIsGood turns false as soon as the last
    // byte is current, not one read later.
    return windowValue(stream_->peek());
}

int ReferenceTokenizer::readChar() {
    if (!putBackStore_.empty()) {
        const int c = putBackStore_.back();
        putBackStore_.pop_back();
        return c;
    }
    return windowValue(stream_->get());
}

// Undoes one step of the window. beforePreviousChar_ has no older value to take, so there must be
// an advance before the next put-back. The counts are not undone, which is right only because
// nextToken puts back just a slash or a quote, never a newline or a brace.
void ReferenceTokenizer::putBack(int c) {
    putBackStore_.push_back(c);
    lookaheadChar_ = c;
    currentChar_ = previousChar_;
    previousChar_ = beforePreviousChar_;
}

void ReferenceTokenizer::advance() {
    [[maybe_unused]] const int oldLookahead = lookaheadChar_;
    beforePreviousChar_ = previousChar_;
    previousChar_ = currentChar_;
    currentChar_ = readChar();
    lookaheadChar_ = peekChar();
    assert(oldLookahead == kNothingYet || currentChar_ == oldLookahead);
    if (currentChar_ == '\n')
        ++lineCount_;
    // Braces inside comments and quotes do not count, while newlines there do.
    if (scanState_ == kOutside) {
        if (currentChar_ == '{')
            ++braceLevel_;
        else if (currentChar_ == '}')
            --braceLevel_;
    }
}

void ReferenceTokenizer::skipWhiteSpace() {
    // A newline is left for nextToken, as the base set makes it a token: "a \nb" gives "a", "\n",
    // "b".
    while (isWhiteSpace(lookaheadChar_) && lookaheadChar_ != '\n')
        advance();
}

bool ReferenceTokenizer::isSpecial(int c) const {
    // The marks are negative and a cast would make bytes of them (-1 becomes 0xFF), so they are
    // ruled out first.
    return c >= 0 && specialChars_.find(static_cast<char>(c)) != std::string::npos;
}

bool ReferenceTokenizer::isWhiteSpace(int c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool ReferenceTokenizer::isIdentChar(int c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}

bool ReferenceTokenizer::isTokenEnd() const {
    // Identifier characters and other characters split where they meet: "x+=1" gives "x", "+=",
    // "1".
    return isWhiteSpace(lookaheadChar_) || isSpecial(lookaheadChar_) || isSpecial(currentChar_) ||
           (isIdentChar(currentChar_) && !isIdentChar(lookaheadChar_)) ||
           (!isIdentChar(currentChar_) && isIdentChar(lookaheadChar_)) || lookaheadChar_ == kEndMark;
}

bool ReferenceTokenizer::isBeginComment() {
    if (previousChar_ != '\\' && currentChar_ == '/' && lookaheadChar_ == '*') {
        lineComment_ = false;
        return true;
    }
    if (previousChar_ != '\\' && currentChar_ == '/' && lookaheadChar_ == '/') {
        lineComment_ = true;
        return true;
    }
    return false;
}

bool ReferenceTokenizer::isEndComment() const {
    // The newline stays unread, and a backslash right before it carries the comment on to the next
    // line.
    if (lineComment_)
        return currentChar_ != '\\' && lookaheadChar_ == '\n';
    return previousChar_ != '\\' && currentChar_ == '*' && lookaheadChar_ == '/';
}

std::string ReferenceTokenizer::eatComment() {
    scanState_ = kInComment;
    std::string text(1, static_cast<char>(currentChar_));
    // An unclosed comment ends when the last byte is current, before the end mark could be
    // appended.
    while (!isEndComment() && streamIsGood()) {
        advance();
        text += static_cast<char>(currentChar_);
    }
    if (isEndComment() && !lineComment_) {
        advance();
        text += static_cast<char>(currentChar_);
    }
    scanState_ = kOutside;
    return text;
}

bool ReferenceTokenizer::isBeginQuote() {
    if (previousChar_ != '\\' && currentChar_ == '\'' && singleQuotes_) {
        singleQuoted_ = true;
        return true;
    }
    if (previousChar_ != '\\' && currentChar_ == '"') {
        singleQuoted_ = false;
        return true;
    }
    return false;
}

bool ReferenceTokenizer::isEndQuote() {
    // In a run of backslashes the flag flips with each one: after one backslash a quote is
    // escaped, after two it closes, after three it is escaped again.
    if (currentChar_ == '\\')
        nextUnescaped_ = previousChar_ == '\\' ? !nextUnescaped_ : false;
    else
        nextUnescaped_ = true;
    const int closingQuote = singleQuoted_ ? int{'\''} : int{'"'};
    if (lookaheadChar_ == closingQuote && nextUnescaped_) {
        nextUnescaped_ = false;
        return true;
    }
    return false;
}

std::string ReferenceTokenizer::eatQuote() {
    scanState_ = kInQuote;
    std::string text(1, static_cast<char>(currentChar_));
    // isEndQuote changes the escape flag, so it runs exactly once for each character and its
    // answer is kept; asking again could flip the flag.
    bool atClosingQuote = isEndQuote();
    while (!atClosingQuote && streamIsGood()) {
        advance();
        text += static_cast<char>(currentChar_);
        atClosingQuote = isEndQuote();
    }
    if (atClosingQuote) {
        advance();
        text += static_cast<char>(currentChar_);
    }
    scanState_ = kOutside;
    return text;
}

std::string ReferenceTokenizer::nextToken() {
    if (!stream_)
        return "";
    std::string token;
    skipWhiteSpace();
    if (isSpecial(lookaheadChar_)) {
        advance();
        return std::string(1, static_cast<char>(currentChar_));
    }
    for (;;) {
        if (isEndOfInput())
            return token;
        advance();
        // Reached on the first call for an empty file: the lookahead held no character yet, so
        // isEndOfInput could not tell.
        if (currentChar_ == kEndMark)
            return token;
        if (isBeginComment()) {
            if (!token.empty()) {
                // The token so far goes out first; the next call reads this character again and
                // finds the comment.
                putBack(currentChar_);
                return token;
            }
            // Comments are dropped: nothing asks for them as tokens.
            eatComment();
        } else if (isBeginQuote()) {
            if (!token.empty()) {
                putBack(currentChar_);
                return token;
            }
            return eatQuote();
        } else if (!isWhiteSpace(currentChar_)) {
            // A newline right after a comment is dropped by this test, since the check for special
            // characters ran before the loop: "//x\ny" gives just "y".
            token += static_cast<char>(currentChar_);
        }
        if (isTokenEnd() && !token.empty())
            return token;
    }
}

void ReferenceTokenizer::setSpecialMode(std::int32_t mode) {
    mode_ = mode;
    // Replaces the whole set, including a single quote that setSingleQuotes(false) added, so the
    // order of the two calls matters.
    specialChars_ = mode == 1 ? kModeOneExtras + kBaseSet : kBaseSet;
}

void ReferenceTokenizer::setSpecialChars(std::string chars) {
    mode_ = 2;
    specialChars_ = std::move(chars);
}

void ReferenceTokenizer::setSingleQuotes(bool on) {
    singleQuotes_ = on;
    // Turning quotes off twice adds the character twice, so every copy is removed.
    if (on)
        specialChars_.erase(std::remove(specialChars_.begin(), specialChars_.end(), '\''), specialChars_.end());
    else
        specialChars_ += '\'';
}

}  // namespace testsupport
