/*
 * Checks how #if expressions are evaluated, from arithmetic and macro expansion to the operators
 * that ask about headers or the compiler. Each table row defines its macros, evaluates one
 * expression and compares either the truth value or a part of the error. A fake stands in for the
 * file system and the compiler, so the answers do not depend on the machine. The single tests at
 * the end cover other dialect settings and the exact text of a query.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "include_analysis/preprocessor/ConditionEvaluator.h"
#include "include_analysis/preprocessor/MacroTable.h"
#include "tests/support/CaseName.h"

namespace preprocessor {
namespace {

// Headers that "exist" and compiler answers, for the operators that ask.
class FakeQueries final : public ConditionQueries {
public:
    // here.h is found in quotes or angle brackets but not by the "next" form, while sys/here.h
    // needs angle brackets.
    bool hasInclude(const std::string& name, bool angled, bool next) override {
        return (name == "here.h" && !next) || (name == "sys/here.h" && angled);
    }
    // The answer is looked up by the exact spelling of the query, and an unlisted query gives 0,
    // which reads as "no".
    std::intmax_t compilerAnswer(const std::string& query) override {
        asked.push_back(query);
        const std::map<std::string, std::intmax_t> answers{{"__has_builtin(__builtin_expect)", 1},
                                                           {"__has_cpp_attribute(nodiscard)", 201907},
                                                           {"defined(__has_builtin)", 1}};
        const auto found = answers.find(query);
        return found == answers.end() ? 0 : found->second;
    }
    // Each query in the order it came, so that a test can check what was asked and not just the
    // result.
    std::vector<std::string> asked;
};

// The value of a row with an error is not compared, because a failed condition must be false
// anyway.
struct ExpressionCase {
    const char* name;
    std::vector<const char*> definitions;
    const char* expression;
    bool value;
    // A part of the error the expression must give; empty when it must give none.
    const char* error = "";
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// ExpressionCase. Failures then show the case name instead of raw bytes.
void PrintTo(const ExpressionCase& c, std::ostream* out) {
    *out << c.name;
}

class ExpressionTest : public testing::TestWithParam<ExpressionCase> {};

TEST_P(ExpressionTest, EvaluatesAsThePreprocessorDoes) {
    const ExpressionCase& c = GetParam();
    MacroTable macros;
    for (const char* definition : c.definitions) {
        MacroDefinition parsed = parseDefinition(lexTokens(definition));
        // A definition that fails to parse leaves macro null, so the test must stop here before
        // define gets it.
        ASSERT_TRUE(parsed.macro) << definition << ": " << parsed.error;
        macros.define(parsed.macro);
    }
    FakeQueries queries;
    unsigned counter = 0;
    // The 42 is the line that __LINE__ must give. The dialect here is C++ with signed plain
    // characters; the tests at the end change one flag each.
    const Condition condition = evaluateCondition(lexTokens(c.expression), macros, ExpansionPlace{42, 1, &counter},
                                                  queries, Dialect{true, false});
    if (*c.error == '\0') {
        EXPECT_EQ(condition.error, "") << c.expression;
        EXPECT_EQ(condition.value, c.value) << c.expression;
    } else {
        // Just a part of the message is compared, so its wording around that part may change.
        EXPECT_NE(condition.error.find(c.error), std::string::npos) << c.expression << " gave: " << condition.error;
        EXPECT_FALSE(condition.value);
    }
}

// BitwiseLevels works from the inside out: 3 & 4 is 0, 2 ^ 0 is 2 and 1 | 2 is 3. In
// ShiftBelowAddition the sum comes first, so 1 is shifted by 3 and gives 8.
const ExpressionCase kPrecedence[] = {
    {"MultiplicationFirst", {}, "1 + 2 * 3 == 7", true},
    {"Parentheses", {}, "(1 + 2) * 3 == 9", true},
    {"ShiftBelowAddition", {}, "1 << 2 + 1 == 8", true},
    {"BitwiseLevels", {}, "(1 | 2 ^ 3 & 4) == 3", true},
    {"SubtractionLeftToRight", {}, "10 - 4 - 3 == 3", true},
    {"RemainderLeftToRight", {}, "2 * 3 % 4 == 2", true},
    {"UnaryBindsTightest", {}, "!0 + 1 == 2", true},
    {"EqualityBelowRelational", {}, "1 < 2 == 1", true},
    {"AndBeforeOr", {}, "1 || 0 && 0", true},
    {"ComplementOfZero", {}, "~0 == -1", true},
    {"CommaGivesTheRight", {}, "(0, 1)", true},
};
INSTANTIATE_TEST_SUITE_P(Precedence, ExpressionTest, testing::ValuesIn(kPrecedence),
                         testsupport::caseName<ExpressionCase>);

// Values are 64 bits wide, and one unsigned operand makes the operation unsigned. So -1 > 0u
// compares 18446744073709551615 with 0, and -1 / 2u gives 9223372036854775807. The result of a
// comparison is signed again. A negative shift count turns the direction round: 4 >> -1 is 4 << 1,
// which is 8.
const ExpressionCase kUnsignedArithmetic[] = {
    {"MinusOneBelowZero", {}, "-1 < 0", true},
    {"MinusOneAboveUnsignedZero", {}, "-1 > 0u", true},
    {"UnsignedWrapsAround", {}, "0u - 1 == 18446744073709551615u", true},
    {"UnsignedShiftsInZeros", {}, "(0u - 1) >> 63 == 1", true},
    {"SignedShiftsInSign", {}, "-1 >> 63 == -1", true},
    {"DivisionConvertsToUnsigned", {}, "-1 / 2u > 0", true},
    {"TooLargeForSignedIsUnsigned", {}, "18446744073709551615 == -1 && 18446744073709551615 > 0", true},
    {"HexAboveSignedMaximumIsUnsigned", {}, "0x8000000000000000 > 0", true},
    {"SignedOverflowWraps", {}, "9223372036854775807 + 1 < 0", true},
    {"NegativeShiftCountShiftsTheOtherWay", {}, "(1 << -1) == 0 && (4 >> -1) == 8", true},
    {"ShiftByTheWidthGivesZero", {}, "(1 << 64) == 0", true},
    {"ComparisonIsSigned", {}, "(0u < 1) + (-2 < -1) == 2", true},
    {"SuffixesAndBases", {}, "10ULL == 10 && 0b101 == 5 && 0777 == 511 && 0x1F == 31 && 1'000 == 1000", true},
};
INSTANTIATE_TEST_SUITE_P(UnsignedArithmetic, ExpressionTest, testing::ValuesIn(kUnsignedArithmetic),
                         testsupport::caseName<ExpressionCase>);

// An operand that is skipped must still parse, but its division by zero is no error. The type of
// ?: depends on both branches, even the one not taken: in (1 ? -1 : 0u) the 0u makes -1 a huge
// positive number. The minimum divided by -1 has no signed 64-bit result and must wrap to itself.
const ExpressionCase kTernaryAndSkipped[] = {
    {"TernaryTakesTheMiddle", {}, "1 ? 2 : 3 == 2", true},
    {"TernaryTakesTheLast", {}, "(0 ? 1 : 2) == 2", true},
    {"TernaryIsUnsignedWhenABranchIs", {}, "(1 ? -1 : 0u) > 0", true},
    {"NestedTernary", {}, "(0 ? 1 : 0 ? 2 : 3) == 3", true},
    {"DivisionByZeroBehindAnd", {}, "0 && 1 / 0", false},
    {"RemainderByZeroBehindOr", {}, "1 || 1 % 0", true},
    {"DivisionByZeroInTheUntakenBranch", {}, "1 ? 2 : 1 / 0", true},
    {"DivisionByZeroEvaluated", {}, "1 / 0", false, "division by zero in #if"},
    {"MinimumOverMinusOneWraps", {}, "(-9223372036854775807 - 1) / -1 < 0", true},
};
INSTANTIATE_TEST_SUITE_P(TernaryAndSkipped, ExpressionTest, testing::ValuesIn(kTernaryAndSkipped),
                         testsupport::caseName<ExpressionCase>);

// COUNT(p, q) becomes COUNT_(p, q, 3, 2, 1), whose fourth argument is 2; with p alone the numbers
// move up and it is 1. In N(1) the comma before ## vanishes with the empty arguments, leaving
// NARGS_(1, 3, 2, 1, 0) and so 1. FOO inside its own expansion is not expanded again and counts as
// 0, which gives 4 + 0. F(G) works because G is function-like and stays a bare name without
// parentheses after it.
const ExpressionCase kMacros[] = {
    {"UndefinedIdentifierIsZero", {}, "UNDEFINED == 0", true},
    {"ObjectLike", {"LEVEL 3"}, "LEVEL > 2", true},
    {"FunctionLike", {"ADD(x, y) ((x) + (y))"}, "ADD(1, 2) == 3", true},
    {"FunctionLikeNameAloneIsZero", {"F(x) x"}, "F + 1 == 1", true},
    {"ExpandsToDefined", {"X", "D defined(X)"}, "D", true},
    {"ExpandsToDefinedOfParameter", {"G(x) x", "F(m) defined(m)"}, "F(G) && !F(Y)", true},
    // The argument is expanded before `defined` sees it, as g++ does.
    {"ExpandsToDefinedOfEmptyArgument", {"X", "F(m) defined(m)"}, "F(X)", false, "requires an identifier"},
    {"DefinedWithoutParentheses", {"X"}, "defined X && !defined Y", true},
    {"SelfReferenceStops", {"FOO (4 + FOO)"}, "FOO == 4", true},
    {"MutualReferenceStops", {"A B", "B A"}, "A == 0", true},
    {"ArgumentsExpandedFirst", {"ONE 1", "ID(x) x"}, "ID(ID(ONE)) == 1", true},
    {"Paste", {"CAT(a, b) a##b", "xy 7"}, "CAT(x, y) == 7", true},
    {"PasteWithEmptyArgument", {"CAT(a, b) a##b"}, "CAT(, 5) == 5", true},
    {"PastedOperandNotExpandedFirst", {"CAT(a, b) a##b", "x 1", "y 2", "xy 12"}, "CAT(x, y) == 12", true},
    {"Variadic",
     {"COUNT(...) COUNT_(__VA_ARGS__, 3, 2, 1)", "COUNT_(a, b, c, n, ...) n"},
     "COUNT(p, q) == 2 && COUNT(p) == 1",
     true},
    {"GnuCommaGoesWithoutArguments",
     {"N(x, ...) NARGS(x, ##__VA_ARGS__)", "NARGS(...) NARGS_(__VA_ARGS__, 3, 2, 1, 0)", "NARGS_(a, b, c, n, ...) n"},
     "N(1) == 1 && N(1, 2) == 2",
     true},
    {"VaOpt", {"O(...) 1 __VA_OPT__(+ 1)"}, "O() == 1 && O(x) == 2", true},
    {"NamedVariadic", {"V(args...) args"}, "V(1, 2) == 2", true},
    {"Line", {}, "__LINE__ == 42", true},
    {"StringIsNoOperand", {"S(x) #x"}, "S(a)", false, "is not valid in preprocessor expressions"},
    {"TooManyArguments", {"F(x) x"}, "F(1, 2)", false, "passed 2 arguments, but takes just 1"},
    {"UnterminatedArguments", {"F(x) x"}, "F(1", false, "unterminated argument list"},
};
INSTANTIATE_TEST_SUITE_P(Macros, ExpressionTest, testing::ValuesIn(kMacros), testsupport::caseName<ExpressionCase>);

// Several characters are packed with the first one highest: 'ab' is 97 * 256 + 98 = 24930. With
// signed characters '\377' has its top bit set and is negative, and the wide constant with all 32
// bits set is -1 in the same way.
const ExpressionCase kCharacters[] = {
    {"Plain", {}, "'a' == 97", true},
    {"Escape", {}, "'\\n' == 10 && '\\t' == 9 && '\\0' == 0 && '\\\\' == 92", true},
    {"OctalHighIsNegative", {}, "'\\377' < 0", true},
    {"HexEscape", {}, "'\\x41' == 65", true},
    {"MultiCharacter", {}, "'ab' == 24930", true},
    {"Wide", {}, "L'\\xffffffff' == -1", true},
    {"Utf16", {}, "u'x' == 120", true},
    {"Utf32", {}, "U'\\U0001F600' == 128512", true},
    {"Empty", {}, "'' == 0", false, "empty character constant"},
};
INSTANTIATE_TEST_SUITE_P(Characters, ExpressionTest, testing::ValuesIn(kCharacters),
                         testsupport::caseName<ExpressionCase>);

// The fake knows no answer for defined(__has_include), so the evaluator must know that name
// itself, whereas defined(__has_builtin) is passed on as a query. A macro of the user goes before
// a query of the same name: __has_feature(anything) is 1 here although the fake would say 0.
const ExpressionCase kAsked[] = {
    {"HasIncludeQuoted", {}, "__has_include(\"here.h\") && !__has_include(\"gone.h\")", true},
    {"HasIncludeAngled", {}, "__has_include(<sys/here.h>)", true},
    {"HasIncludeThroughMacro", {"HEADER \"here.h\""}, "__has_include(HEADER)", true},
    {"HasIncludeNext", {}, "__has_include_next(\"here.h\")", false},
    {"HasIncludeIsDefined", {}, "defined(__has_include)", true},
    {"CompilerBuiltin", {}, "__has_builtin(__builtin_expect) && !__has_builtin(__builtin_nothing)", true},
    {"CompilerAttributeValue", {}, "__has_cpp_attribute(nodiscard) >= 201907", true},
    {"CompilerQueryDefined", {}, "defined(__has_builtin) && !defined(__has_feature)", true},
    {"UserMacroOverQuery", {"__has_feature(x) 1"}, "__has_feature(anything)", true},
    {"CplusplusWords", {}, "true and not false", true},
    {"HasIncludeWithoutHeader", {}, "__has_include(1)", false, "requires a header-name"},
};
INSTANTIATE_TEST_SUITE_P(Asked, ExpressionTest, testing::ValuesIn(kAsked), testsupport::caseName<ExpressionCase>);

// "1 +" gives the same error as an empty expression, because the operand after the sign is
// missing. In "1 2" a complete expression has been read, and the message names the token left
// over.
const ExpressionCase kMalformed[] = {
    {"Empty", {}, "", false, "#if with no expression"},
    {"MissingOperand", {}, "1 +", false, "#if with no expression"},
    {"MissingParenthesis", {}, "(1", false, "missing ')' in expression"},
    {"MissingOperator", {}, "1 2", false, "missing binary operator before token \"2\""},
    {"Floating", {}, "1.0", false, "floating constant"},
    {"Assignment", {}, "1 = 1", false, "is not valid in preprocessor expressions"},
    {"BadOctalDigit", {}, "08", false, "invalid digit \"8\" in octal constant"},
    {"BadSuffix", {}, "1abc", false, "invalid suffix \"abc\""},
    {"QuestionWithoutColon", {}, "1 ? 2", false, "'?' without following ':'"},
    {"DefinedWithoutName", {}, "defined", false, "requires an identifier"},
    {"DefinedUnclosed", {}, "defined(X", false, "missing ')' after \"defined\""},
};
INSTANTIATE_TEST_SUITE_P(Malformed, ExpressionTest, testing::ValuesIn(kMalformed),
                         testsupport::caseName<ExpressionCase>);

// With the C++ flag off, true is an ordinary undefined identifier, so it counts as 0 and raises no
// error.
TEST(ConditionEvaluator, CAsLanguageKnowsNoTrue) {
    MacroTable macros;
    FakeQueries queries;
    const Condition condition =
        evaluateCondition(lexTokens("true"), macros, ExpansionPlace{}, queries, Dialect{false, false});
    EXPECT_EQ(condition.error, "");
    EXPECT_FALSE(condition.value);
}

// The second dialect flag makes plain characters unsigned, so the same '\377' that is negative in
// the table above is 255 here.
TEST(ConditionEvaluator, UnsignedCharacterIsPositive) {
    MacroTable macros;
    FakeQueries queries;
    EXPECT_TRUE(
        evaluateCondition(lexTokens("'\\377' == 255"), macros, ExpansionPlace{}, queries, Dialect{true, true}).value);
}

// The macro would turn the operand into 0, and the fake has no answer for __has_builtin(0), so the
// condition would be false. The recorded list also shows that the compiler was asked exactly once.
TEST(ConditionEvaluator, QueryOperandAskedUnexpanded) {
    MacroTable macros;
    macros.define(parseDefinition(lexTokens("__builtin_expect 0")).macro);
    FakeQueries queries;
    EXPECT_TRUE(evaluateCondition(lexTokens("__has_builtin(__builtin_expect)"), macros, ExpansionPlace{}, queries,
                                  Dialect{true, false})
                    .value);
    EXPECT_EQ(queries.asked, std::vector<std::string>{"__has_builtin(__builtin_expect)"});
}

}  // namespace
}  // namespace preprocessor
