/*
 * Evaluates the expression of an #if: its tokens are macro-expanded, turned into items, each a
 * value or an operator, and parsed by recursive descent to one integer. evaluateCondition drives
 * this. ItemReader reads the whole line through a MacroExpander before Parser starts, so
 * "defined", the include tests and the compiler queries are plain values by then. What the macro
 * table cannot settle is asked of a ConditionQueries. Syntax errors travel as exceptions and come
 * out as the message of a false Condition. collectCompilerQueries finds the compiler queries of a
 * line without evaluating it, spelled as the evaluation spells them.
 */
#include "include_analysis/preprocessor/ConditionEvaluator.h"

#include <algorithm>
#include <array>
#include <limits>
#include <stdexcept>
#include <utility>
#include <vector>

namespace preprocessor {

namespace {

// Thrown by the constant conversions, ItemReader and Parser; evaluateCondition catches it, so its
// text becomes the message of the Condition.
class ConditionError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// An integer as two's complement bits and a flag that says how to read them. -1 and
// 18446744073709551615 have the same bits; the flag tells them apart where it matters: in
// comparison, division and shifts.
struct Value {
    std::uintmax_t bits = 0;
    bool isUnsigned = false;

    std::intmax_t asSigned() const { return static_cast<std::intmax_t>(bits); }
    bool isTrue() const { return bits != 0; }
};

// The result of comparisons and logical operators is a signed 0 or 1, even when the operands were
// unsigned.
Value truth(bool value) {
    return Value{value ? 1U : 0U, false};
}

Value signedValue(std::intmax_t value) {
    return Value{static_cast<std::uintmax_t>(value), false};
}

// An operand or an operator of the expression, once macros are expanded.
struct Item {
    // Says which of the other two fields counts: value when true, op when false. A punctuator
    // lands in op unchecked, and Parser rejects those it has no rule for.
    bool isValue = false;
    Value value;
    std::string op;
};

// The size has to follow the list: a larger one would leave empty names at its end.
constexpr std::array<std::string_view, 18> kCompilerQueries{
    "__has_builtin",   "__has_attribute",         "__has_cpp_attribute",    "__has_c_attribute",
    "__has_feature",   "__has_extension",         "__has_warning",          "__has_declspec_attribute",
    "__is_identifier", "__has_constexpr_builtin", "__is_target_arch",       "__is_target_vendor",
    "__is_target_os",  "__is_target_environment", "__is_target_variant_os", "__is_target_variant_environment",
    "__has_embed",     "__building_module"};

// ItemReader swaps these words for their symbols in C++, so Parser needs to know the symbols
// alone.
constexpr std::array<std::pair<std::string_view, std::string_view>, 8> kAlternativeTokens{{{"and", "&&"},
                                                                                           {"or", "||"},
                                                                                           {"not", "!"},
                                                                                           {"bitand", "&"},
                                                                                           {"bitor", "|"},
                                                                                           {"xor", "^"},
                                                                                           {"compl", "~"},
                                                                                           {"not_eq", "!="}}};

int digitValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    // Lies above every base in use, so a test such as "digitValue(c) < 16" ends a digit loop at
    // any other character.
    return 99;
}

// Takes a copy to lower its case, so that "UL" and "ul" both match. The empty suffix is in the
// list because most constants have none.
bool isIntegerSuffix(std::string suffix) {
    for (char& c : suffix)
        c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    for (const char* allowed : {"", "u", "l", "ul", "lu", "ll", "ull", "llu", "z", "uz", "zu"}) {
        if (suffix == allowed)
            return true;
    }
    return false;
}

// Strips the digit separators, picks the base from the prefix, reads digits as far as they go and
// takes the rest as the suffix: 1'000u gives 1000, unsigned.
Value integerOf(const std::string& spelling) {
    std::string text;
    for (const char c : spelling) {
        if (c != '\'')
            text += c;
    }
    unsigned base = 10;
    std::size_t i = 0;
    if (text.size() > 1 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        base = 16;
        i = 2;
    } else if (text.size() > 1 && text[0] == '0' && (text[1] == 'b' || text[1] == 'B')) {
        base = 2;
        i = 2;
    } else if (text[0] == '0') {
        base = 8;
    }
    // In base 16 "e" is a digit and the exponent letter is "p", so 0x1e5 is the integer 485 while
    // 1e5 is refused as floating.
    const bool floating =
        text.find('.') != std::string::npos || text.find_first_of(base == 16 ? "pP" : "eE", i) != std::string::npos;
    if (floating)
        throw ConditionError("floating constant in preprocessor expression");
    std::uintmax_t value = 0;
    const std::size_t digitsStart = i;
    // Base 8 lets 8 and 9 into the loop on purpose: 08 then fails on the digit check with "invalid
    // digit", not later as a number with the suffix "8".
    for (; i < text.size() && digitValue(text[i]) < (base == 8 ? 10 : static_cast<int>(base)); ++i) {
        const auto digit = static_cast<unsigned>(digitValue(text[i]));
        if (digit >= base)
            throw ConditionError("invalid digit \"" + std::string(1, text[i]) + "\" in octal constant");
        value = value * base + digit;
    }
    const std::string suffix = text.substr(i);
    // A prefix without digits, as in 0x, is refused here along with letters that form no suffix:
    // 12ab stops after 12 and leaves "ab".
    if ((base != 8 && i == digitsStart) || !isIntegerSuffix(suffix))
        throw ConditionError("invalid suffix \"" + suffix + "\" on integer constant");
    const bool unsignedSuffix = suffix.find_first_of("uU") != std::string::npos;
    // A constant too large for the signed type becomes unsigned without a suffix:
    // 9223372036854775807 stays signed, 9223372036854775808 does not.
    return Value{value,
                 unsignedSuffix || value > static_cast<std::uintmax_t>(std::numeric_limits<std::intmax_t>::max())};
}

// Adds one unit per UTF-8 byte, since a narrow constant is made of bytes: U+00E9 adds 0xC3 and
// 0xA9.
void appendUtf8(std::uint32_t code, std::vector<std::uint32_t>& units) {
    if (code < 0x80) {
        units.push_back(code);
    } else if (code < 0x800) {
        units.push_back(0xC0 | (code >> 6));
        units.push_back(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        units.push_back(0xE0 | (code >> 12));
        units.push_back(0x80 | ((code >> 6) & 0x3F));
        units.push_back(0x80 | (code & 0x3F));
    } else {
        units.push_back(0xF0 | (code >> 18));
        units.push_back(0x80 | ((code >> 12) & 0x3F));
        units.push_back(0x80 | ((code >> 6) & 0x3F));
        units.push_back(0x80 | (code & 0x3F));
    }
}

// The value of an escape sequence whose backslash is at body[i]; i ends on its last character.
std::uint32_t escapeValue(const std::string& body, std::size_t& i, bool& isCodePoint) {
    const char c = body[++i];
    isCodePoint = false;
    switch (c) {
    case 'n': return '\n';
    case 't': return '\t';
    case 'r': return '\r';
    case 'a': return '\a';
    case 'b': return '\b';
    case 'f': return '\f';
    case 'v': return '\v';
    case 'e':
    case 'E': return 27;
    default: break;
    }
    std::uint32_t value = 0;
    if (c >= '0' && c <= '7') {
        value = static_cast<std::uint32_t>(c - '0');
        // Takes three octal digits at most, counting the one already read: \1234 is the value 83
        // followed by the character 4.
        for (int n = 1; n < 3 && i + 1 < body.size() && body[i + 1] >= '0' && body[i + 1] <= '7'; ++n)
            value = value * 8 + static_cast<std::uint32_t>(body[++i] - '0');
        return value;
    }
    if (c == 'x' || c == 'u' || c == 'U') {
        isCodePoint = c != 'x';
        // The 1000 sets no practical limit for \x, which runs to the first character that is not a
        // hex digit.
        const int most = c == 'x' ? 1000 : c == 'u' ? 4 : 8;
        for (int n = 0; n < most && i + 1 < body.size() && digitValue(body[i + 1]) < 16; ++n)
            value = value * 16 + static_cast<std::uint32_t>(digitValue(body[++i]));
        return value;
    }
    // Other characters stand for themselves, which covers the escaped backslash and the escaped
    // quotes.
    return static_cast<unsigned char>(c);
}

// The code points of a UTF-8 text starting at body[i]; i ends on its last byte.
std::uint32_t decodeUtf8(const std::string& body, std::size_t& i) {
    const auto byte = static_cast<unsigned char>(body[i]);
    // The lead byte tells how many bytes follow, and the mask drops its length bits. For 0xC3
    // 0xA9, extra is 1, the lead keeps 3, and 3 << 6 with 0x29 gives 0xE9.
    const int extra = byte >= 0xF0 ? 3 : byte >= 0xE0 ? 2 : byte >= 0xC0 ? 1 : 0;
    std::uint32_t code = byte & (extra == 0 ? 0x7FU : 0x3FU >> extra);
    for (int n = 0; n < extra && i + 1 < body.size(); ++n)
        code = (code << 6) | (static_cast<unsigned char>(body[++i]) & 0x3FU);
    return code;
}

// Splits the spelling into prefix and body, reads the body into units, then combines the units by
// prefix. The spelling must hold both of its quotes, as the length of the body is counted from
// them.
Value characterOf(const std::string& spelling, const Dialect& dialect) {
    const std::size_t quote = spelling.find('\'');
    const std::string prefix = spelling.substr(0, quote);
    const std::string body = spelling.substr(quote + 1, spelling.size() - quote - 2);
    const bool narrow = prefix.empty() || prefix == "u8";
    std::vector<std::uint32_t> units;
    for (std::size_t i = 0; i < body.size(); ++i) {
        bool isCodePoint = true;
        std::uint32_t unit = 0;
        if (body[i] == '\\')
            unit = escapeValue(body, i, isCodePoint);
        else if (narrow)
            unit = static_cast<unsigned char>(body[i]), isCodePoint = false;
        else
            unit = decodeUtf8(body, i);
        if (narrow && isCodePoint)
            appendUtf8(unit, units);
        else
            units.push_back(unit);
    }
    if (units.empty())
        throw ConditionError("empty character constant");
    // A wide constant of several characters has the value of the last one. The prefix then decides
    // the range: \xffffffff is -1 with L, 65535 with u and 4294967295 with U.
    if (!narrow) {
        const std::uint32_t last = units.back();
        if (prefix == "L")
            return signedValue(static_cast<std::int32_t>(last));
        return signedValue(prefix == "u" ? (last & 0xFFFFU) : last);
    }
    if (units.size() == 1) {
        const auto byte = static_cast<unsigned char>(units[0]);
        // Plain char follows the dialect's signedness: '\377' is -1 when char is signed and 255
        // when it is not. With the u8 prefix it is 255 either way.
        return signedValue(prefix.empty() && !dialect.charUnsigned ? static_cast<signed char>(byte) : byte);
    }
    std::uint32_t value = 0;
    // Several units are packed with the first one highest: 'ab' is 0x6162, or 24930. Past four
    // units the earliest are shifted out, and the 32-bit result is read as signed.
    for (const std::uint32_t unit : units)
        value = (value << 8) | (unit & 0xFFU);
    return signedValue(static_cast<std::int32_t>(value));
}

// The expression's grammar, lowest precedence first; each `evaluate`
// false marks a part that && || or ?: does not select.
class Parser {
public:
    // Keeps a reference, so the items must outlive the parser.
    explicit Parser(const std::vector<Item>& items) : items_(items) {}

    Value parse() {
        if (items_.empty())
            throw ConditionError("#if with no expression");
        const Value value = expression(true);
        // Items left over mean the grammar stopped early. A value or "(" could have begun an
        // operand, as in "1 2", so an operator is missing before it; anything else, as in "1 )",
        // is itself out of place.
        if (position_ < items_.size()) {
            const Item& item = items_[position_];
            if (item.isValue || item.op == "(")
                throw ConditionError("missing binary operator before token \"" + spelling(item) + "\"");
            throw ConditionError("token \"" + spelling(item) + "\" is not valid in preprocessor expressions");
        }
        return value;
    }

private:
    // The number of rows in the table of isOperatorOfLevel; one level past the tightest binary
    // operators, binary hands over to unary. A new row needs this raised with it.
    static constexpr int kUnaryLevel = 10;

    static std::string spelling(const Item& item) { return item.isValue ? std::to_string(item.value.bits) : item.op; }

    // Also false at the end of the items, so callers need no bounds check of their own.
    bool at(std::string_view op) const {
        return position_ < items_.size() && !items_[position_].isValue && items_[position_].op == op;
    }

    // The order of the rows is the precedence, loosest first, and binary climbs it by index.
    static bool isOperatorOfLevel(const std::string& op, int level) {
        static const std::array<std::vector<std::string_view>, kUnaryLevel> levels{{{"||"},
                                                                                    {"&&"},
                                                                                    {"|"},
                                                                                    {"^"},
                                                                                    {"&"},
                                                                                    {"==", "!="},
                                                                                    {"<", ">", "<=", ">="},
                                                                                    {"<<", ">>"},
                                                                                    {"+", "-"},
                                                                                    {"*", "/", "%"}}};
        for (const std::string_view candidate : levels[static_cast<std::size_t>(level)]) {
            if (candidate == op)
                return true;
        }
        return false;
    }

    Value expression(bool evaluate) {
        Value value = conditional(evaluate);
        while (at(",")) {
            ++position_;
            value = conditional(evaluate);
        }
        return value;
    }

    Value conditional(bool evaluate) {
        const Value condition = binary(0, evaluate);
        if (!at("?"))
            return condition;
        ++position_;
        // Both arms are parsed whichever is chosen, since parsing is what moves position_ past
        // them; evaluate only keeps a division by zero in the other arm from being an error.
        const Value chosen = expression(evaluate && condition.isTrue());
        if (!at(":"))
            throw ConditionError("'?' without following ':'");
        ++position_;
        // Recursing here makes ?: group to the right: "1 ? 2 : 0 ? 3 : 4" is 2.
        const Value other = conditional(evaluate && !condition.isTrue());
        Value result = condition.isTrue() ? chosen : other;
        // The arm not chosen still affects the type: in "(1 ? -1 : 0u) > 0" the -1 turns unsigned,
        // and the comparison is true.
        result.isUnsigned = chosen.isUnsigned || other.isUnsigned;
        return result;
    }

    // Parses operators of one level, with operands from the next tighter one. In "1 + 2 * 3" the
    // right operand of + comes back as 6. The loop groups to the left, so "10 - 4 - 3" is 3.
    Value binary(int level, bool evaluate) {
        if (level == kUnaryLevel)
            return unary(evaluate);
        Value left = binary(level + 1, evaluate);
        while (position_ < items_.size() && !items_[position_].isValue &&
               isOperatorOfLevel(items_[position_].op, level)) {
            const std::string op = items_[position_++].op;
            if (op == "||") {
                // The right side is parsed even when the left settles the result, to consume its
                // items, but then with evaluate false, so "1 || 1 / 0" is true and not an error.
                const Value right = binary(level + 1, evaluate && !left.isTrue());
                left = truth(left.isTrue() || right.isTrue());
            } else if (op == "&&") {
                const Value right = binary(level + 1, evaluate && left.isTrue());
                left = truth(left.isTrue() && right.isTrue());
            } else {
                left = apply(op, left, binary(level + 1, evaluate), evaluate);
            }
        }
        return left;
    }

    Value unary(bool evaluate) {
        if (position_ >= items_.size())
            throw ConditionError("#if with no expression");
        const Item& item = items_[position_];
        if (item.isValue) {
            ++position_;
            return item.value;
        }
        if (item.op == "(") {
            ++position_;
            if (at(")"))
                throw ConditionError("missing expression between '(' and ')'");
            const Value inner = expression(evaluate);
            if (!at(")"))
                throw ConditionError("missing ')' in expression");
            ++position_;
            return inner;
        }
        // Moves past the operator before recursing for its operand. The reference item points into
        // items_, so it stays valid while position_ moves on.
        ++position_;
        if (item.op == "+")
            return unary(evaluate);
        if (item.op == "-") {
            Value operand = unary(evaluate);
            // Negation in unsigned arithmetic cannot overflow and keeps the flag: -1 has all bits
            // set and stays signed, while -1u is the largest unsigned value.
            operand.bits = 0 - operand.bits;
            return operand;
        }
        if (item.op == "~") {
            Value operand = unary(evaluate);
            operand.bits = ~operand.bits;
            return operand;
        }
        if (item.op == "!")
            return truth(!unary(evaluate).isTrue());
        throw ConditionError("token \"" + item.op + "\" is not valid in preprocessor expressions");
    }

    static Value shift(Value left, Value right, bool toLeft) {
        std::uintmax_t count = right.bits;
        // A negative count shifts the other way by its magnitude: "8 >> -1" is 16.
        if (!right.isUnsigned && right.asSigned() < 0) {
            toLeft = !toLeft;
            count = 0 - count;
        }
        // C++ leaves a shift by the full width or more undefined, so such counts get their result
        // directly: 0, or all ones for a negative value moved right.
        constexpr std::uintmax_t kWidth = std::numeric_limits<std::uintmax_t>::digits;
        // A negative value moves right with sign fill by inverting twice: for -8 >> 1, ~(-8) is 7,
        // 7 >> 1 is 3, and ~3 is -4. The result keeps the signedness of the left operand alone.
        const bool negative = !left.isUnsigned && left.asSigned() < 0;
        if (toLeft)
            left.bits = count >= kWidth ? 0 : left.bits << count;
        else if (negative)
            left.bits = count >= kWidth ? ~std::uintmax_t{0} : ~(~left.bits >> count);
        else
            left.bits = count >= kWidth ? 0 : left.bits >> count;
        return left;
    }

    static Value divide(const std::string& op, Value left, Value right, bool isUnsigned, bool evaluate) {
        // Zero is an error only in a part that counts; elsewhere a placeholder 0 lets parsing go
        // on, as in "0 && 1 / 0".
        if (right.bits == 0) {
            if (evaluate)
                throw ConditionError("division by zero in #if");
            return Value{0, isUnsigned};
        }
        if (isUnsigned)
            return Value{op == "/" ? left.bits / right.bits : left.bits % right.bits, true};
        // The one quotient that does not fit wraps, as g++ has it.
        if (left.asSigned() == std::numeric_limits<std::intmax_t>::min() && right.asSigned() == -1)
            return op == "/" ? left : signedValue(0);
        return signedValue(op == "/" ? left.asSigned() / right.asSigned() : left.asSigned() % right.asSigned());
    }

    // One unsigned operand makes the operation unsigned. Sums, products, bitwise operators and
    // equality work on the bits alike for both kinds, so the flag is just passed on or dropped
    // there.
    static Value apply(const std::string& op, Value left, Value right, bool evaluate) {
        const bool isUnsigned = left.isUnsigned || right.isUnsigned;
        if (op == "*")
            return Value{left.bits * right.bits, isUnsigned};
        if (op == "+")
            return Value{left.bits + right.bits, isUnsigned};
        if (op == "-")
            return Value{left.bits - right.bits, isUnsigned};
        if (op == "/" || op == "%")
            return divide(op, left, right, isUnsigned, evaluate);
        if (op == "<<" || op == ">>")
            return shift(left, right, op == "<<");
        if (op == "&")
            return Value{left.bits & right.bits, isUnsigned};
        if (op == "|")
            return Value{left.bits | right.bits, isUnsigned};
        if (op == "^")
            return Value{left.bits ^ right.bits, isUnsigned};
        if (op == "==")
            return truth(left.bits == right.bits);
        if (op == "!=")
            return truth(left.bits != right.bits);
        // Here the flag changes the answer: "-1 < 0" is true, but "-1 < 0u" compares the largest
        // unsigned value with 0 and is false.
        const bool less = isUnsigned ? left.bits < right.bits : left.asSigned() < right.asSigned();
        const bool greater = isUnsigned ? left.bits > right.bits : left.asSigned() > right.asSigned();
        if (op == "<")
            return truth(less);
        if (op == ">")
            return truth(greater);
        if (op == "<=")
            return truth(!greater);
        return truth(!less);
    }

    const std::vector<Item>& items_;
    std::size_t position_ = 0;
};

// Reads the operators that take their operand unexpanded out of the
// expanded line, and turns what is left into items.
class ItemReader {
public:
    ItemReader(MacroExpander& expander, const MacroTable& macros, const ExpansionPlace& place,
               ConditionQueries& queries, const Dialect& dialect)
        : expander_(expander), macros_(macros), place_(place), queries_(queries), dialect_(dialect) {}

    // Converts the line to its end before anything is parsed. Queries and malformed constants in a
    // part that && or ?: would skip are therefore still asked or reported.
    std::vector<Item> read() {
        std::vector<Item> items;
        Token token;
        while (expander_.next(token))
            items.push_back(itemOf(token));
        return items;
    }

private:
    Item itemOf(const Token& token) {
        switch (token.kind) {
        case TokenKind::Number: return value(integerOf(token.text));
        case TokenKind::Character: return value(characterOf(token.text, dialect_));
        case TokenKind::Identifier: return identifierItem(token.text);
        case TokenKind::Punctuator: return Item{false, {}, token.text};
        default: throw ConditionError("token \"" + token.text + "\" is not valid in preprocessor expressions");
        }
    }

    static Item value(Value value) { return Item{true, value, {}}; }

    Item identifierItem(const std::string& name) {
        if (name == "defined")
            return value(truth(definedOperand()));
        if (name == "__has_include" || name == "__has_include_next")
            return value(truth(hasInclude(name)));
        // The text built here must match what collectCompilerQueries builds for the same tokens,
        // or an answer fetched in advance would not be found under it.
        if (isCompilerQuery(name))
            return value(signedValue(queries_.compilerAnswer(name + "(" + spell(parenthesized(name)) + ")")));
        if (dialect_.cplusplus) {
            if (name == "true" || name == "false")
                return value(truth(name == "true"));
            for (const auto& [word, op] : kAlternativeTokens) {
                if (word == name)
                    return Item{false, {}, std::string(op)};
            }
        }
        // An identifier that is still here after expansion counts as 0; outside C++ that includes
        // true and false.
        return value(truth(false));
    }

    // Takes both "defined X" and "defined(X)". The tokens are drawn with expansion off, because X
    // must be seen by name and not as what it expands to.
    bool definedOperand() {
        Token token;
        const bool hasToken = expander_.next(token, false);
        const bool parenthesized = hasToken && token.is("(");
        if (parenthesized && !expander_.next(token, false))
            throw ConditionError("operator \"defined\" requires an identifier");
        if (!hasToken || token.kind != TokenKind::Identifier)
            throw ConditionError("operator \"defined\" requires an identifier");
        const std::string name = token.text;
        if (parenthesized && (!expander_.next(token, false) || !token.is(")")))
            throw ConditionError("missing ')' after \"defined\"");
        return isDefinedName(name, macros_, queries_);
    }

    // The tokens between the `(` that must follow `name` and its `)`, unexpanded.
    Tokens parenthesized(const std::string& name) {
        Token token;
        if (!expander_.next(token, false) || !token.is("("))
            throw ConditionError("missing '(' after \"" + name + "\"");
        Tokens inside;
        // Counts the inner parentheses still open, so that only the ")" matching the first "("
        // ends the operand.
        int depth = 0;
        for (;;) {
            if (!expander_.next(token, false))
                throw ConditionError("missing ')' after \"" + name + "\" operand");
            if (token.is("("))
                ++depth;
            else if (token.is(")") && depth-- == 0)
                return inside;
            inside.push_back(std::move(token));
        }
    }

    bool hasInclude(const std::string& name) {
        Tokens operand = parenthesized(name);
        // An operand that does not already look like a header name is expanded as macros, and the
        // result must then be one. A quoted or <...> operand is left alone, so a macro named like
        // a part of the path does not alter it.
        if (!operand.empty() && operand[0].kind != TokenKind::String && !operand[0].is("<"))
            operand = MacroExpander(macros_, std::move(operand), place_).expandAll();
        if (!operand.empty() && operand[0].kind == TokenKind::String && operand[0].text.size() >= 2)
            return queries_.hasInclude(operand[0].text.substr(1, operand[0].text.size() - 2), false,
                                       name == "__has_include_next");
        // Needs two tokens, so that a lone "<" is not taken for a header name.
        if (operand.size() >= 2 && operand[0].is("<") && operand.back().is(">")) {
            operand.front().kind = TokenKind::Placemarker;
            operand.back().kind = TokenKind::Placemarker;
            return queries_.hasInclude(spell(operand), true, name == "__has_include_next");
        }
        throw ConditionError("operator \"" + name + "\" requires a header-name");
    }

    MacroExpander& expander_;
    const MacroTable& macros_;
    const ExpansionPlace& place_;
    ConditionQueries& queries_;
    const Dialect& dialect_;
};

}  // namespace

bool isCompilerQuery(const std::string& name) {
    for (const std::string_view query : kCompilerQueries) {
        if (query == name)
            return true;
    }
    return false;
}

namespace {

// Keeps the order of first appearance and drops repeats, so the caller may pass one list for many
// lines.
void addQuery(std::string query, std::vector<std::string>& queries) {
    if (std::find(queries.begin(), queries.end(), query) == queries.end())
        queries.push_back(std::move(query));
}

}  // namespace

// Scans the tokens as written, with no expansion, and appends to queries. A query that appears
// only once a macro is expanded is not found here and is asked during evaluation.
void collectCompilerQueries(const Tokens& tokens, std::vector<std::string>& queries) {
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        if (tokens[i].kind != TokenKind::Identifier)
            continue;
        if (tokens[i].text == "defined") {
            // Index of the operand, past the "(" if there is one. It may lie beyond the last
            // token, hence the check below.
            const std::size_t name = i + 1 < tokens.size() && tokens[i + 1].is("(") ? i + 2 : i + 1;
            if (name < tokens.size() && isCompilerQuery(tokens[name].text))
                addQuery("defined(" + tokens[name].text + ")", queries);
            // Steps over the operand, so that the name after "defined" is not read again as a
            // query of its own.
            i = name;
            continue;
        }
        if (!isCompilerQuery(tokens[i].text) || i + 1 >= tokens.size() || !tokens[i + 1].is("("))
            continue;
        Tokens inside;
        int depth = 0;
        std::size_t j = i + 2;
        for (; j < tokens.size(); ++j) {
            if (tokens[j].is("("))
                ++depth;
            else if (tokens[j].is(")") && depth-- == 0)
                break;
            inside.push_back(tokens[j]);
        }
        // An operand whose ")" is missing is not queued; evaluating that line reports the error.
        if (j < tokens.size())
            addQuery(tokens[i].text + "(" + spell(inside) + ")", queries);
        i = j;
    }
}

// Looks in the macro table first, so the compiler is asked only about a query name the table does
// not define.
bool isDefinedName(const std::string& name, const MacroTable& macros, ConditionQueries& queries) {
    if (macros.isDefined(name) || name == "__has_include" || name == "__has_include_next")
        return true;
    return isCompilerQuery(name) && queries.compilerAnswer("defined(" + name + ")") != 0;
}

// Returns the truth of the line with an empty message, or false with the reason when it is
// malformed. Exceptions of other types, such as one raised while answering a query, pass through
// to the caller.
Condition evaluateCondition(const Tokens& line, const MacroTable& macros, const ExpansionPlace& place,
                            ConditionQueries& queries, const Dialect& dialect) {
    try {
        MacroExpander expander(macros, line, place);
        // Has to be a named local: Parser refers to it while it runs.
        const std::vector<Item> items = ItemReader(expander, macros, place, queries, dialect).read();
        return Condition{Parser(items).parse().isTrue(), {}};
    } catch (const ConditionError& error) {
        return Condition{false, error.what()};
    } catch (const ExpansionError& error) {
        return Condition{false, error.what()};
    }
}

}  // namespace preprocessor
