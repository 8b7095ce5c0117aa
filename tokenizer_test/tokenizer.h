#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "tokenizer_test/SourceText.h"
#include "tokenizer_test/StretchCounter.h"

// Splits C-like text, from a file or from a string, into tokens. Whitespace
// separates tokens; each special character (by default "()[]{};." and the
// line feed) is a token of its own; a run of identifier characters is one
// token, and so is a run of other non-whitespace characters; a quoted string
// keeps its quotes and its escapes; comments are dropped.
//
// The tokenizer looks at its input through a window of four characters and
// can put one character back. It counts the line feeds it reads and the
// nesting of curly braces outside comments and quoted strings.
class Tokenizer {
public:
    // `source` is a path in Windows form when `sourceIsFile` is true and the
    // text itself otherwise. An empty `source` gives a tokenizer without
    // input. Throws std::runtime_error("can't open " + source) when the file
    // cannot be opened.
    Tokenizer(const std::string& source, bool sourceIsFile);
    // Reads `file`, already open (standard input, for instance), to its end.
    explicit Tokenizer(std::unique_ptr<platform::TextFile> file);

    // The next token; the empty string at the end of the input and on every
    // call after that.
    std::string nextToken();
    // The token nextToken would return, as a view of the bytes the tokenizer
    // holds, without a copy: valid until the next call of nextToken,
    // nextTokenView or countTokens. Empty at the end of the input.
    std::string_view nextTokenView();
    // Hands the next tokens, as views like nextTokenView's, to `onToken`, a
    // bool(std::string_view) that returns false to take no more; goes on to
    // the end of the input unless it does. That one object, taken by value,
    // sees every token. A view is valid during the call
    // only; the bytes from its first on may be read as far as
    // kReadableAfterView past it, whatever its size. The counters are
    // brought up to date when forEachToken returns: where nextToken leaves
    // them after the token `onToken` stopped at, or at the end of the input
    // where nextToken leaves them once it has returned the empty string.
    // They are out of date during a call of `onToken`, and the settings must
    // not change then. Tokens found many at a time come without a call of
    // their own to the rules: the fastest way through a big input.
    template <typename OnToken>
    void forEachToken(OnToken onToken);
    // How far past the start of a view of forEachToken its bytes may be read.
    static constexpr std::size_t kReadableAfterView = SourceText::kReadableAfterEnd;
    // Moves over the rest of the input as nextToken would, to its end, without
    // building the tokens, and returns how many there were. The counters end
    // where nextToken leaves them; calls after that return 0.
    std::size_t countTokens();

    // 1 selects the base set plus "<>!", any other value the base set alone.
    void setSpecialMode(std::int32_t mode);
    // Replaces the special set with the bytes of `chars`.
    void setSpecialChars(std::string chars);
    // Whether a single quote opens a quoted string. Turning them off also
    // makes the single quote special; turning them on takes it out again.
    void setSingleQuotes(bool on);

    // Line feeds read so far, those in comments and quoted strings included.
    std::int32_t lineCount() const { return lineCount_; }
    // Opening minus closing curly braces read outside comments and quoted
    // strings; negative when more have closed than opened.
    std::int32_t braceLevel() const { return braceLevel_; }
    // The mode set last: the argument of setSpecialMode, or 2 after
    // setSpecialChars.
    std::int32_t specialMode() const { return mode_; }

private:
    // A window slot holds a byte (0 to 255) or one of these two marks, so no
    // byte of the input can pass for the end of it.
    static constexpr int kNothingRead = -2;
    static constexpr int kEndMark = -1;
    static constexpr std::size_t kSlotValues = 256 - kNothingRead;
    using ClassTable = std::array<unsigned char, kSlotValues>;

    // Where the comment or quoted string being collected began, if any.
    enum ScanState : std::int32_t { kOutside = 0, kInComment = 1, kInQuote = 2 };
    // What a fast step did: nothing, moved on within the token rules, or
    // took a whole token.
    enum class FastStep { kNone, kMoved, kTookToken };

    static SourceText openSource(const std::string& source, bool sourceIsFile);
    static const ClassTable& baseClasses();

    // Reading, and the window over what is read.
    int peekChar();
    int readChar();
    bool readMore();
    void putBack(int c);
    void advance();
    void moveOver(std::size_t count);

    // The token rules.
    bool scanToken();
    void skipWhiteSpace();
    bool isTokenEnd() const;
    bool isBeginComment() const;
    bool isEndComment() const;
    void eatComment();
    bool isBeginQuote() const;
    void noteEscape();
    bool isEndQuote() const;
    void eatQuote();
    unsigned char classOf(int c) const { return charClasses_[static_cast<std::size_t>(c - kNothingRead)]; }
    bool isWhiteSpace(int c) const;
    bool isIdentChar(int c) const;
    bool isSpecial(int c) const;
    bool isEndOfInput() const { return lookaheadChar_ == kEndMark; }
    bool tokenBegun() const { return tokenBegin_ != kNoToken; }
    std::string_view tokenText() const;

    // Where the rules would take many bytes the same way, the fast steps
    // take them at once.
    FastStep takeFastStep();
    bool mayTakeStretch() const { return hasSource_ && lookaheadChar_ >= 0; }
    std::size_t countStretch();
    void moveOverStretch(const StretchCounter::Stretch& stretch);
    std::string specialBytes() const;
    template <typename RunEnd>
    bool moveOverRuns(RunEnd runEnd);
    void skipCommentBody();
    void skipQuotedRun();
    bool takePlainToken();
    void notePlainText();

    void setSpecial(char c, bool special);
    void noteSpecialSet();

    // The source as far as it is held; `position_` is the next byte to read,
    // the one in the lookahead once that holds a byte. Putting back the
    // character just read steps `position_` back by one: the put-back store
    // is the source text itself, and it never holds more than one character.
    // A token is a run of bytes of the source, kept as where it began
    // (`tokenBegin_`) until it ends; the source keeps those bytes.
    static constexpr std::size_t kNoToken = static_cast<std::size_t>(-1);
    bool hasSource_ = false;
    SourceText text_;
    std::size_t position_ = 0;
    std::size_t tokenBegin_ = kNoToken;
    // The bytes from `position_` up to here hold no slash and no quote: there
    // nextTokenView takes tokens by the kinds of their bytes alone.
    std::size_t plainTextEnd_ = 0;

    int beforePreviousChar_ = kNothingRead;
    int previousChar_ = kNothingRead;
    int currentChar_ = kNothingRead;
    int lookaheadChar_ = kNothingRead;

    // The classes of every slot value; the special bits are the special set.
    ClassTable charClasses_ = baseClasses();
    // No identifier character is special, so a run of them is one token.
    bool plainIdentRuns_ = true;
    // The line feed is special: between two tokens it is a token, not a blank.
    bool lineFeedIsToken_ = true;
    // Takes the stretches between comments and quoted strings at once, for
    // the special set above.
    StretchCounter stretchCounter_ = StretchCounter(specialBytes());
    std::int32_t lineCount_ = 0;
    std::int32_t braceLevel_ = 0;
    bool singleQuotes_ = true;
    bool lineComment_ = false;
    ScanState scanState_ = kOutside;
    std::int32_t mode_ = 0;
    // Inside a quoted string: the current character does not escape the next.
    bool nextUnescaped_ = false;
    bool singleQuoted_ = false;
};

// Between two tokens, the stretch ahead that holds no comment and no quoted
// string hands over its tokens at once; the rules take the token after it,
// which the stretch leaves to them.
template <typename OnToken>
void Tokenizer::forEachToken(OnToken onToken) {
    for (;;) {
        if (mayTakeStretch()) {
            const StretchCounter::Stretch stretch =
                stretchCounter_.forEach(text_.data() + position_, text_.data() + text_.size(), onToken);
            moveOverStretch(stretch);
            if (stretch.stopped)
                return;
        }
        // The plain text ahead, which nextTokenView notes, is the next
        // stretch's: its tokens come from there.
        if (!scanToken() || !onToken(tokenText()))
            return;
    }
}
