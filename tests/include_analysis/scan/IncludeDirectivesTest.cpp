// The include directives of real code: what the preprocessor would take for
// one, and nothing that only looks like one.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "include_analysis/scan/IncludeDirectives.h"
#include "tests/support/CaseName.h"

namespace {

using analyze::IncludeDirective;

// One directive as "LINE "name"", "LINE <name>" or "LINE macro TEXT", then
// " conditional" and " next" where they hold.
std::string described(const IncludeDirective& directive) {
    std::string text = std::to_string(directive.line) + " ";
    // The scanner hands over a closed name without its marks, so they are put back here to tell
    // "x.h" from <x.h>. The macro form prints its text untouched: a name whose quote is not closed
    // keeps its opening mark, as in macro "a.h.
    switch (directive.form) {
    case IncludeDirective::Form::quoted: text += "\"" + directive.written + "\""; break;
    case IncludeDirective::Form::angled: text += "<" + directive.written + ">"; break;
    case IncludeDirective::Form::macro: text += "macro " + directive.written; break;
    }
    if (directive.conditional)
        text += " conditional";
    if (directive.next)
        text += " next";
    return text;
}

// Gives the directives as text in the order the scanner found them. Two vectors are equal only
// with the same length and order, so a directive too many, one missing and one out of order all
// fail.
std::vector<std::string> scanned(const std::string& text) {
    std::vector<std::string> directives;
    for (const IncludeDirective& directive : analyze::scanIncludeDirectives(text))
        directives.push_back(described(directive));
    return directives;
}

struct ScannerCase {
    const char* name;
    std::string text;
    std::vector<std::string> directives;
};

class IncludeDirectivesTest : public ::testing::TestWithParam<ScannerCase> {};

TEST_P(IncludeDirectivesTest, FindsWhatThePreprocessorWouldInclude) {
    EXPECT_EQ(scanned(GetParam().text), GetParam().directives);
}

INSTANTIATE_TEST_SUITE_P(
    Directives, IncludeDirectivesTest,
    ::testing::Values(
        ScannerCase{"QuotedAndAngled", "#include \"a.h\"\n#include <b/c.h>\n", {"1 \"a.h\"", "2 <b/c.h>"}},
        ScannerCase{"BlanksAroundTheHash", "  #  include <a.h>\n\t#\tinclude\t\"b.h\"\n", {"1 <a.h>", "2 \"b.h\""}},
        ScannerCase{"IncludeNextAndImport", "#include_next <a.h>\n#import \"b.h\"\n", {"1 <a.h> next", "2 \"b.h\""}},
        ScannerCase{"OtherDirectivesAndWords",
                    "#included <a.h>\n#define include <b.h>\nx; #include \"c.h\"\ninclude \"d.h\"\n",
                    {}},
        ScannerCase{"CarriageReturnLineEnds", "#include \"a.h\"\r\n\r\n#include <b.h>\r\n", {"1 \"a.h\"", "3 <b.h>"}},
        ScannerCase{"MacroInclude",
                    "#include FOO_H // the configured one\n#include CAT(a, b) /* c */\n#include\n",
                    {"1 macro FOO_H", "2 macro CAT(a, b)", "3 macro "}},
        ScannerCase{"UnclosedNameIsNoFileName",
                    "#include \"a.h\n#include <b.h\n#include <c.h>\n",
                    {"1 macro \"a.h", "2 macro <b.h", "3 <c.h>"}},
        ScannerCase{"ClosingMarkOnALaterLineClosesNoName",
                    "#include <a.h\nb = c > d;\n#include \"e.h\ns = \"f\";\n#include <g.h>\n",
                    {"1 macro <a.h", "3 macro \"e.h", "5 <g.h>"}}),
    testsupport::caseName<ScannerCase>);

INSTANTIATE_TEST_SUITE_P(
    CommentsAndLiterals, IncludeDirectivesTest,
    ::testing::Values(
        ScannerCase{"LineComment", "// #include \"a.h\"\n#include \"b.h\" // <c.h>\n", {"2 \"b.h\""}},
        ScannerCase{"BlockCommentAcrossLines", "/*\n#include \"a.h\"\n*/\n#include \"b.h\"\n", {"4 \"b.h\""}},
        ScannerCase{"BlockCommentBeforeTheHash",
                    "/* why */ #include \"a.h\"\n# /* x */ include <b.h>\n",
                    {"1 \"a.h\"", "2 <b.h>"}},
        ScannerCase{
            "CommentOpenedOnADirectiveLine", "#include \"a.h\" /* from here\n#include \"b.h\"\n*/\n", {"1 \"a.h\""}},
        ScannerCase{"CommentOpenedOnAnotherDirectiveLine", "#define X 1 /* from here\n#include \"b.h\"\n*/\n", {}},
        ScannerCase{"CommentMarksInAString", "s = \"/*\";\n#include \"a.h\"\n// */\n", {"2 \"a.h\""}},
        ScannerCase{"CommentMarksInACharacter", "c = '/*'; q = '\"';\n#include \"a.h\"\n// */\n", {"2 \"a.h\""}},
        ScannerCase{"EscapedQuoteInAString", "s = \"\\\" /*\";\n#include \"a.h\"\n", {"2 \"a.h\""}},
        ScannerCase{"DigitSeparators", "n = 1'000'000 + f('/*');\n#include \"a.h\"\n// */\n", {"2 \"a.h\""}},
        ScannerCase{"RawString", "s = R\"x(\n#include \"a.h\"\n)\" )x\";\n#include \"b.h\"\n", {"4 \"b.h\""}},
        ScannerCase{"PrefixedRawString", "s = u8R\"(\n#include \"a.h\"\n)\"; t = LR\"(\n#include <b.h>\n)\";\n", {}},
        ScannerCase{"IdentifierEndingInR", "#define XR\ns = XR\"(\n#include \"a.h\"\n)\";\n", {"3 \"a.h\""}},
        ScannerCase{"UnclosedStringEndsWithItsLine", "s = \"never closed /*\n#include \"a.h\"\n", {"2 \"a.h\""}},
        ScannerCase{"UnclosedComment", "/* never closed\n#include \"a.h\"\n", {}},
        ScannerCase{"RawStringClosedOnlyByItsDelimiter", "s = R\"x()\" /* )x\";\n#include \"b.h\"\n", {"2 \"b.h\""}},
        ScannerCase{"AnOddNumberOfDigitSeparators", "int n = 1'000; /* x\n#include \"c.h\"\n*/\n", {}}),
    testsupport::caseName<ScannerCase>);

// How a file may spell what a compiler reads alike: a UTF-8 byte-order
// mark before its first line, "%:" for '#'.
INSTANTIATE_TEST_SUITE_P(
    Spellings, IncludeDirectivesTest,
    ::testing::Values(
        ScannerCase{"ByteOrderMark", "\xEF\xBB\xBF#include \"x.h\"\n#include <y.h>\n", {"1 \"x.h\"", "2 <y.h>"}},
        ScannerCase{"ByteOrderMarkBeforeAConditional",
                    "\xEF\xBB\xBF#ifdef X\n#include \"x.h\"\n#endif\n",
                    {"2 \"x.h\" conditional"}},
        ScannerCase{"DigraphIncludes",
                    "%:include \"d.h\"\n%:  include_next <e.h>\n  %:import \"f.h\"\n",
                    {"1 \"d.h\"", "2 <e.h> next", "3 \"f.h\""}},
        ScannerCase{"DigraphConditionals",
                    "%:if A\n%:include \"a.h\"\n%:elif B\n%:ifdef C\n%:endif\n%:include \"b.h\"\n%:else\n"
                    "%:include \"c.h\"\n%:endif\n%:include \"d.h\"\n",
                    {"2 \"a.h\" conditional", "6 \"b.h\" conditional", "8 \"c.h\" conditional", "10 \"d.h\""}},
        ScannerCase{
            "DigraphGuard", "%:pragma once\n%:ifndef X_H\n%:define X_H\n%:include \"a.h\"\n%:endif\n", {"4 \"a.h\""}},
        ScannerCase{"DoubleHashIsNoDirective", "%:%:include \"a.h\"\n##include \"b.h\"\n", {}}),
    testsupport::caseName<ScannerCase>);

INSTANTIATE_TEST_SUITE_P(
    LineContinuations, IncludeDirectivesTest,
    ::testing::Values(
        ScannerCase{"InTheKeyword", "#inc\\\nlude \"a.h\"\n#include <b.h>\n", {"1 \"a.h\"", "3 <b.h>"}},
        ScannerCase{"BeforeTheName", "#include \\\n  <a.h>\n#include <b.h>\n", {"1 <a.h>", "3 <b.h>"}},
        ScannerCase{"ContinuedLineComment", "// a comment \\\n#include \"a.h\"\n#include \"b.h\"\n", {"3 \"b.h\""}},
        ScannerCase{
            "BlanksAfterTheBackslash", "// a comment \\  \r\n#include \"a.h\"\n#include \"b.h\"\n", {"3 \"b.h\""}}),
    testsupport::caseName<ScannerCase>);

INSTANTIATE_TEST_SUITE_P(
    Conditionals, IncludeDirectivesTest,
    ::testing::Values(
        ScannerCase{"EveryBranch",
                    "#if A\n#include \"a.h\"\n#elif B\n#include \"b.h\"\n#else\n#include \"c.h\"\n#endif\n"
                    "#include \"d.h\"\n",
                    {"2 \"a.h\" conditional", "4 \"b.h\" conditional", "6 \"c.h\" conditional", "8 \"d.h\""}},
        ScannerCase{"Nested",
                    "#ifdef A\n#ifndef B\n#endif\n#include <a.h>\n#endif\n#include <b.h>\n",
                    {"4 <a.h> conditional", "6 <b.h>"}},
        ScannerCase{"IncludeGuard",
                    "// Copyright\n/* notes */\n#ifndef X_H\n#define X_H\n#include \"a.h\"\n#ifdef Y\n"
                    "#include \"b.h\"\n#endif\n#endif  // X_H\n\n",
                    {"5 \"a.h\"", "7 \"b.h\" conditional"}},
        ScannerCase{
            "GuardWrittenWithDefined", "#if !defined(X_H)\n#define X_H\n#include \"a.h\"\n#endif\n", {"3 \"a.h\""}},
        ScannerCase{"PragmaOnce", "#pragma once\n#include \"a.h\"\n", {"2 \"a.h\""}},
        ScannerCase{
            "PragmaOnceAndGuard", "#pragma once\n#ifndef X_H\n#define X_H\n#include \"a.h\"\n#endif\n", {"4 \"a.h\""}},
        ScannerCase{"NoGuardWhenCodeFollows",
                    "#ifndef X_H\n#define X_H\n#include \"a.h\"\n#endif\nint x;\n",
                    {"3 \"a.h\" conditional"}},
        ScannerCase{"NoGuardWhenCodePrecedes",
                    "int x;\n#ifndef X_H\n#define X_H\n#include \"a.h\"\n#endif\n",
                    {"4 \"a.h\" conditional"}},
        ScannerCase{"NoGuardWithAnElse",
                    "#ifndef X_H\n#define X_H\n#include \"a.h\"\n#else\n#include \"b.h\"\n#endif\n",
                    {"3 \"a.h\" conditional", "5 \"b.h\" conditional"}},
        ScannerCase{"NoGuardWhenAnotherMacroIsDefined",
                    "#ifndef X_H\n#define Y_H\n#include \"a.h\"\n#endif\n",
                    {"3 \"a.h\" conditional"}},
        ScannerCase{"NoGuardWhenADirectiveFollows",
                    "#ifndef X_H\n#define X_H\n#endif\n#include \"a.h\"\n#ifdef Z\n#include \"b.h\"\n#endif\n",
                    {"4 \"a.h\"", "6 \"b.h\" conditional"}},
        ScannerCase{"UnbalancedEndif", "#endif\n#include \"a.h\"\n", {"2 \"a.h\""}}),
    testsupport::caseName<ScannerCase>);

// A generated file can hold one line of any length; the scan stays linear
// and the line numbers right.
TEST(IncludeDirectivesHugeLineTest, NumbersTheLinesAroundAHundredMegabyteLine) {
    // This makes 104,857,600 bytes. Work growing with the square of the line's length would take
    // about 10 to the 16th steps, far too many for a test run.
    constexpr std::size_t kHundredMegabytes = 100U << 20U;
    std::string text = "#include \"a.h\"\n";
    text.append(kHundredMegabytes, '\'');
    text += "\n#include <b.h>\n";
    // The extra parentheses keep the comma between the braces from splitting the macro's
    // arguments: the preprocessor groups by parentheses, not by braces.
    EXPECT_EQ(scanned(text), (std::vector<std::string>{"1 \"a.h\"", "3 <b.h>"}));
}

}  // namespace
