// The command lines of cl and clang-cl: how they are split, which compilers
// they name, what their options and the environment give, and how their
// paths are read.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "include_analysis/scan/CompileCommands.h"
#include "include_analysis/scan/MsvcCommandLine.h"
#include "tests/support/CaseName.h"
#include "tests/support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using Arguments = std::vector<std::string>;

// One command line, as a shell splits it (none where it would wait for
// more) and as Windows does.
struct BothWaysCase {
    const char* name;
    std::string command;
    std::optional<Arguments> posix;
    Arguments windows;
};

class SplitBothWaysTest : public ::testing::TestWithParam<BothWaysCase> {};

TEST_P(SplitBothWaysTest, AsAShellAndAsWindows) {
    EXPECT_EQ(analyze::splitCommand(GetParam().command), GetParam().posix);
    EXPECT_EQ(analyze::splitWindowsCommand(GetParam().command), GetParam().windows);
}

// Backslashes are plain to Windows unless a quote follows: four before a quote halve to two and
// the quote opens a group, three give one and a literal quote. The program's name has a simpler
// rule: "C:\bin\"cl.exe ends at the second quote, while the shell takes \" for a quote character
// and is left waiting. In "a""b" c the doubled quote gives one and ends the group, so the quote
// after b opens another that runs to the end: a"b c.
INSTANTIATE_TEST_SUITE_P(
    Commands, SplitBothWaysTest,
    ::testing::Values(
        BothWaysCase{"Blanks", "  cl.exe\t/c  a.cpp ", Arguments{"cl.exe", "/c", "a.cpp"}, {"cl.exe", "/c", "a.cpp"}},
        BothWaysCase{"BackslashesInPaths",
                     R"(cl.exe /nologo -Iinc\sub -c src\a.cpp)",
                     Arguments{"cl.exe", "/nologo", "-Iincsub", "-c", "srca.cpp"},
                     {"cl.exe", "/nologo", R"(-Iinc\sub)", "-c", R"(src\a.cpp)"}},
        BothWaysCase{"SpacesInQuotedFolders",
                     R"(cl "/IC:\Program Files\inc" /I "my dir" a.cpp)",
                     Arguments{"cl", R"(/IC:\Program Files\inc)", "/I", "my dir", "a.cpp"},
                     {"cl", R"(/IC:\Program Files\inc)", "/I", "my dir", "a.cpp"}},
        BothWaysCase{"QuotedProgramKeepsItsBackslashes",
                     R"("C:\Program Files\LLVM\bin\clang-cl.exe" /c a.cpp)",
                     Arguments{R"(C:\Program Files\LLVM\bin\clang-cl.exe)", "/c", "a.cpp"},
                     {R"(C:\Program Files\LLVM\bin\clang-cl.exe)", "/c", "a.cpp"}},
        BothWaysCase{
            "ProgramEndsAtItsClosingQuote", R"("C:\bin\"cl.exe /c)", std::nullopt, {R"(C:\bin\)", "cl.exe", "/c"}},
        BothWaysCase{"EvenBackslashesBeforeAQuoteHalve",
                     R"(cl "/IC:\inc dir\\" x \\\\"y z")",
                     Arguments{"cl", R"(/IC:\inc dir\)", "x", R"(\\y z)"},
                     {"cl", R"(/IC:\inc dir\)", "x", R"(\\y z)"}},
        BothWaysCase{"OddBackslashesBeforeAQuoteGiveIt",
                     R"(cl /DA=\"b\" c\\\"d)",
                     Arguments{"cl", R"(/DA="b")", R"(c\"d)"},
                     {"cl", R"(/DA="b")", R"(c\"d)"}},
        BothWaysCase{"BackslashesBeforeOtherCharacters",
                     R"(cl \\server\share\a.h \\\x)",
                     Arguments{"cl", R"(\serversharea.h)", R"(\x)"},
                     {"cl", R"(\\server\share\a.h)", R"(\\\x)"}},
        BothWaysCase{
            "ThreeQuotesGiveOneAndEndTheGroup", R"(cl "a""b" c)", Arguments{"cl", "ab", "c"}, {"cl", R"(a"b c)"}},
        BothWaysCase{"SingleQuotesAreLetters", "cl '/Ia b'", Arguments{"cl", "/Ia b"}, {"cl", "'/Ia", "b'"}},
        BothWaysCase{"EmptyQuotes", R"(cl "" x)", Arguments{"cl", "", "x"}, {"cl", "", "x"}}),
    testsupport::caseName<BothWaysCase>);

// Windows never waits for more: the group ends with the line.
TEST(SplitWindowsCommandTest, AnUnclosedQuoteEndsWithTheLine) {
    EXPECT_EQ(analyze::splitWindowsCommand(R"(cl "/Ia b)"), (Arguments{"cl", "/Ia b"}));
    // The program's name is read by a rule of its own, so its unclosed quote needs a check apart
    // from the one for arguments.
    EXPECT_EQ(analyze::splitWindowsCommand(R"("C:\cl.exe)"), (Arguments{R"(C:\cl.exe)"}));
    EXPECT_EQ(analyze::splitWindowsCommand(" \t"), Arguments{});
}

TEST(MsvcCompilerTest, IsToldByTheProgramsFileName) {
    // The file name alone counts, cut at either kind of slash, in upper or lower case and with or
    // without .exe. A version may follow clang-cl after a dash, as in -14 or -14.0.6.
    for (const char* program : {"cl", "CL.EXE", "cl.exe", "clang-cl", "Clang-CL.Exe", R"(C:\VS\bin\Hostx64\x64\cl.exe)",
                                "/usr/bin/clang-cl", "/usr/bin/clang-cl-14", "clang-cl-14.0.6.exe"})
        EXPECT_TRUE(analyze::namesMsvcCompiler(program)) << program;
    // Near misses: clang-cl- has a dash without a version, clang-cl14 a version without a dash,
    // and clang-cl-wrapper a word in its place. In C:\cl.exe\gcc the cl.exe is only a folder.
    for (const char* program : {"", "gcc", "clang", "clang++", "/opt/cl/g++", "cl.sh", "ocl", "clang-cl-wrapper",
                                "clang-cl-", "clang-cl14", R"(C:\cl.exe\gcc)"})
        EXPECT_FALSE(analyze::namesMsvcCompiler(program)) << program;
}

TEST(MsvcCompilerTest, ClangClIsToldFromCl) {
    for (const char* program : {"clang-cl", "Clang-CL.Exe", "/usr/bin/clang-cl-14", "clang-cl-14.0.6.exe"})
        EXPECT_TRUE(analyze::namesClangCl(program)) << program;
    for (const char* program : {"cl", "CL.EXE", R"(C:\VS\bin\cl.exe)", "clang", "clang-cl-wrapper"})
        EXPECT_FALSE(analyze::namesClangCl(program)) << program;
}

TEST(MsvcCompilerTest, ACompilerCacheIsLookedThrough) {
    EXPECT_EQ(analyze::compilerOf({R"(C:\tools\SCCACHE.exe)", "cl.exe", "/c"}), "cl.exe");
    // Caches are skipped until something else comes, so two in a row still lead to g++. The
    // program comes back as it was spelled, and a cache with nothing behind it gives an empty
    // string, which namesMsvcCompiler refuses.
    EXPECT_EQ(analyze::compilerOf({"ccache", "buildcache", "g++"}), "g++");
    EXPECT_EQ(analyze::compilerOf({"ccache"}), "");
    // This takes the unsplit command line, so the blank in Program Files also checks that the
    // quotes are respected before the cache is skipped.
    EXPECT_TRUE(analyze::isMsvcCommand(R"(sccache "C:\Program Files\LLVM\bin\clang-cl.exe" /c a.cpp)"));
    EXPECT_FALSE(analyze::isMsvcCommand(R"(ccache g++ -c a.cpp)"));
}

// What a command tells its preprocessor, one item a line, folders relative
// to /w where they are below it.
std::string described(const analyze::MsvcCommand& command) {
    // Each folder brings its own blank in front, so an empty list prints nothing after its label.
    // lexically_relative works on the text alone, so the folders need not exist.
    const auto folders = [](const std::vector<fs::path>& paths) {
        std::string text;
        for (const fs::path& path : paths)
            text += " " + path.lexically_relative(fs::path("/w")).generic_string();
        return text;
    };
    std::string macros;
    // Defines and undefines stay in one list in the order of the command line, because that order
    // decides the outcome: +B=1 followed by -B leaves B undefined.
    for (const preprocessor::MacroOption& macro : command.macros)
        macros += std::string(macro.define ? " +" : " -") + macro.operand;
    std::string forced;
    for (const std::string& written : command.forcedIncludes)
        forced += " " + written;
    // Indexed by the numeric value of command.language, so the texts must stand in the order of
    // its enumerators. A new enumerator needs a text here, or the index runs past the array.
    const char* const languages[] = {"by ending", "c", "c++"};
    return "include:" + folders(command.includeFolders) + " | system:" + folders(command.systemFolders) +
           " | forced:" + forced + " | macros:" + macros + " | " + languages[static_cast<int>(command.language)] +
           " | std:" + command.standard;
}

struct MsvcOptionsCase {
    const char* name;
    Arguments arguments;
    std::string command;
};

class MsvcOptionsTest : public ::testing::TestWithParam<MsvcOptionsCase> {};

// The environment of these cases: INCLUDE with an empty and a quoted
// folder, EXTERNAL_INCLUDE, and one variable /external:env names.
std::optional<std::string> fakeEnvironment(const std::string& name) {
    // INCLUDE splits at its semicolons into four pieces; the two empty ones must be dropped and
    // the quotes taken off, which leaves env\one and env\two.
    static const std::map<std::string, std::string> kVariables = {
        {"INCLUDE", R"(env\one;;"env\two";)"}, {"EXTERNAL_INCLUDE", "env/ext"}, {"MINE", "mine"}};
    const auto found = kVariables.find(name);
    return found == kVariables.end() ? std::nullopt : std::make_optional(found->second);
}

TEST_P(MsvcOptionsTest, ReadsEachFormWithSlashOrDashJoinedOrApart) {
    // The environment comes in as a function, so an INCLUDE set on the machine running the tests
    // cannot change a result. Relative folders are taken from /w, which described strips again.
    EXPECT_EQ(described(analyze::readMsvcCommand(GetParam().arguments, "/w", fakeEnvironment)), GetParam().command);
}

INSTANTIATE_TEST_SUITE_P(
    Arguments, MsvcOptionsTest,
    ::testing::Values(
        MsvcOptionsCase{"IncludeFolders",
                        {"cl", "/Ia", "-I", "b", "/I", R"(c\d)", R"(-Ie\f\)", "/X"},
                        "include: a b c/d e/f | system: | forced: | macros: | by ending | std:"},
        MsvcOptionsCase{"Macros",
                        {"cl", "/DA", "-D", "B=1", "/D", "C#2", "-DD=x#y", "/UA", "-U", "B", "/X"},
                        "include: | system: | forced: | macros: +A +B=1 +C=2 +D=x#y -A -B | by ending | std:"},
        MsvcOptionsCase{"ForcedIncludes",
                        {"cl", "/FIpch.h", "-FI", R"(sub\f.h)", "/X"},
                        R"(include: | system: | forced: pch.h sub\f.h | macros: | by ending | std:)"},
        MsvcOptionsCase{
            "SystemFoldersInTheOrderClangClSearchesThem",
            {"cl", "-imsvcm", "/external:env:MINE", "/external:Is", "/imsvc", "n", "-external:I", "t", "/X"},
            "include: | system: s t m n mine | forced: | macros: | by ending | std:"},
        MsvcOptionsCase{"EnvironmentFoldersLastWithoutX",
                        {"cl", "/Ia", "-imsvcm"},
                        "include: a | system: m env/one env/two env/ext | forced: | macros: | by ending | std:"},
        MsvcOptionsCase{"LanguageAndStandard",
                        {"cl", "/TC", "/TP", "/std:c++17", "/X"},
                        "include: | system: | forced: | macros: | c++ | std:c++17"},
        MsvcOptionsCase{
            "LanguageOfOneFile", {"cl", "/Tc", "a.c", "/X"}, "include: | system: | forced: | macros: | c | std:"},
        MsvcOptionsCase{"NotOptionsOfTheirs",
                        {"cl", "/Fo", "out.obj", "/Fdx.pdb", "/DEF", "-Xclang", "-Ifrom-clang", "/i", "x", "/u",
                         "/diagnostics:caret", "/X", "/Xclang-ish", "/external:W4", "-isystem", "y"},
                        "include: | system: | forced: | macros: +EF | by ending | std:"},
        MsvcOptionsCase{"DashDashEndsTheOptions",
                        {"cl", "/Ia", "--", "/Ib", "/X"},
                        "include: a | system: env/one env/two env/ext | forced: | macros: | by ending | std:"},
        MsvcOptionsCase{
            "ValueMissingAtTheEnd", {"cl", "/X", "/I"}, "include: | system: | forced: | macros: | by ending | std:"}),
    testsupport::caseName<MsvcOptionsCase>);

// The search folders of an entry come from these options when its compiler
// is cl or clang-cl, and from the GCC forms otherwise.
TEST(MsvcSearchFoldersTest, TheCompilerChoosesTheForms) {
    // /X keeps the folders of the environment out, so the system list can be checked for being
    // empty. -isystem and its s add nothing under the forms of clang-cl.
    const analyze::SearchFolders msvc =
        analyze::searchFoldersOf({"clang-cl.exe", "/Ia", "-isystem", "s", "/FIf.h", "/X"}, "/w");
    // ASSERT rather than EXPECT, as the next line indexes the vector and must not run when it is
    // empty.
    ASSERT_EQ(msvc.include.size(), 1U);
    EXPECT_EQ(msvc.include[0].lexically_relative("/w").generic_string(), "a");
    EXPECT_TRUE(msvc.system.empty());
    ASSERT_EQ(msvc.forced.size(), 1U);
    EXPECT_EQ(msvc.forced[0].written, "f.h");
    EXPECT_TRUE(msvc.windowsNames);
    // Nearly the same arguments read as GCC forms: -isystem now gives its folder, while /Ia and
    // /FIf.h, starting with a slash, are not taken for options.
    const analyze::SearchFolders gcc = analyze::searchFoldersOf({"g++", "/Ia", "-isystem", "s", "/FIf.h"}, "/w");
    EXPECT_TRUE(gcc.include.empty());
    EXPECT_EQ(gcc.system.size(), 1U);
    EXPECT_FALSE(gcc.windowsNames);
}

// Paths as the system of the analysis reads them.
TEST(MsvcPathTest, DrivesAndUncPathsAreWindowsOwn) {
#ifdef _WIN32
    EXPECT_EQ(analyze::msvcPath("Z:/w", R"(C:\src\a.cpp)"), fs::path(R"(C:\src\a.cpp)"));
    EXPECT_EQ(analyze::msvcPath("Z:/w", "C:/src/a.cpp"), fs::path(R"(C:\src\a.cpp)"));
    EXPECT_EQ(analyze::msvcPath("Z:/w", R"(\\server\share\inc)"), fs::path(R"(\\server\share\inc)"));
    EXPECT_EQ(analyze::msvcPath("Z:/w", R"(inc\sub\)"), fs::path(R"(Z:\w\inc\sub)"));
#else
    // No drives here: "C:" is a folder's name, relative as any other.
    EXPECT_EQ(analyze::msvcPath("/w", R"(C:\src\a.cpp)"), fs::path("/w/C:/src/a.cpp"));
    EXPECT_EQ(analyze::msvcPath("/w", R"(\abs\inc)"), fs::path("/abs/inc"));
    EXPECT_EQ(analyze::msvcPath("/w", R"(inc\sub\)"), fs::path("/w/inc/sub"));
    // The ".." is taken off together with the a before it, though no folder /w/a was made for the
    // test.
    EXPECT_EQ(analyze::msvcPath("/w", R"(a\..\b)"), fs::path("/w/b"));
#endif
}

TEST(MsvcPathTest, NamesDifferingOnlyInCaseFindWhatIsThere) {
    const testsupport::TempDir dir;
    dir.write("Inc/Sub/x.h", "");
    const fs::path found = analyze::msvcPath(dir.path(), R"(INC\sub\X.H)");
    // equivalent asks the file system whether both paths lead to one file, which also holds where
    // the system ignores case and the spelling was left as it came.
    EXPECT_TRUE(fs::equivalent(found, dir.path() / "Inc/Sub/x.h")) << found;
#ifndef _WIN32
    // Off Windows the result must carry the spelling on the disk part by part: INC becomes Inc,
    // sub becomes Sub, X.H becomes x.h. A part that is not found does not undo those before it, so
    // inc\Gone\y.h still begins with Inc.
    EXPECT_EQ(found, dir.path() / "Inc/Sub/x.h");
    // What is not there at all keeps the spelling it has.
    EXPECT_EQ(analyze::msvcPath(dir.path(), R"(inc\Gone\y.h)"), dir.path() / "Inc/Gone/y.h");
#endif
}

}  // namespace
