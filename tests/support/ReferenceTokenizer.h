#pragma once

#include <cstdint>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace testsupport {

// The token rules written out plainly, step by step, as an oracle for the
// Tokenizer: the same public operations and the same results, with none of
// its speed. It keeps the rules' own machinery: a stream it peeks at and
// reads one byte at a time, the window of four characters, a put-back stack,
// the scan state and the escape flag.
//
// Three settled points that differ from the plain rules: a byte 0xFF is an
// ordinary byte (only the real end of the source ends it), a string source
// is read whole (a NUL byte does not cut it short), and turning single
// quotes on takes every single quote out of the special set again.
class ReferenceTokenizer {
public:
    // `source` is a path in Windows form when `sourceIsFile` is true (read
    // whole through the platform's text mode) and the text itself otherwise.
    // Throws std::runtime_error("can't open " + source) when the file cannot
    // be opened; an empty `source` gives no input at all.
    ReferenceTokenizer(const std::string& source, bool sourceIsFile);

    std::string nextToken();

    void setSpecialMode(std::int32_t mode);
    void setSpecialChars(std::string chars);
    void setSingleQuotes(bool on);

    std::int32_t lineCount() const { return lineCount_; }
    std::int32_t braceLevel() const { return braceLevel_; }
    std::int32_t specialMode() const { return mode_; }

private:
    // A window slot holds a byte (0 to 255) or one of these marks.
    static constexpr int kNothingYet = -2;
    static constexpr int kEndMark = -1;

    enum ScanState : std::int32_t { kOutside = 0, kInComment = 1, kInQuote = 2 };

    // A byte the stream gave, as a window value.
    static int windowValue(std::istringstream::int_type c);
    bool openSource(const std::string& source, bool sourceIsFile);
    int peekChar();
    int readChar();
    void putBack(int c);
    void advance();
    void skipWhiteSpace();
    bool isSpecial(int c) const;
    static bool isWhiteSpace(int c);
    static bool isIdentChar(int c);
    bool isEndOfInput() const { return lookaheadChar_ == kEndMark; }
    bool isTokenEnd() const;
    bool isBeginComment();
    bool isEndComment() const;
    std::string eatComment();
    bool isBeginQuote();
    bool isEndQuote();
    std::string eatQuote();
    bool streamIsGood() const { return stream_->good(); }

    std::unique_ptr<std::istringstream> stream_;
    int beforePreviousChar_ = kNothingYet;
    int previousChar_ = kNothingYet;
    int currentChar_ = kNothingYet;
    int lookaheadChar_ = kNothingYet;
    std::string specialChars_;
    std::vector<int> putBackStore_;
    std::int32_t lineCount_ = 0;
    std::int32_t braceLevel_ = 0;
    bool singleQuotes_ = true;
    bool lineComment_ = false;
    ScanState scanState_ = kOutside;
    std::int32_t mode_ = 0;
    bool nextUnescaped_ = false;
    bool singleQuoted_ = false;
};

}  // namespace testsupport
