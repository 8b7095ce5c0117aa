/*
 * Checks the walk of translation units on small trees written to a temporary folder. Table cases
 * state by hand which files a unit opens, and each is compared with the walk and with the
 * compilers' own lists. Further tests feed in broken sources and missing compilers and check the
 * reported problems and errors. The rest cover compilers that answer the same query differently,
 * the choice of thread count, and the parsing of a compile command, which is what the walk starts
 * from.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "include_analysis/preprocessor/CompilerProbe.h"
#include "include_analysis/preprocessor/ExactScan.h"
#include "tests/include_analysis/preprocessor/CompilerDependencies.h"
#include "tests/support/CaseName.h"
#include "tests/support/TempDir.h"

namespace preprocessor {
namespace {

struct File {
    const char* name;
    const char* text;
};

// The files of `paths` below `folder`.
std::vector<std::string> below(const std::filesystem::path& folder, const std::vector<std::string>& paths) {
    std::vector<std::string> local;
    for (const std::string& path : paths) {
        // The added slash makes this a match on a whole folder name: for /tmp/a it accepts
        // /tmp/a/x.h but not /tmp/ab/x.h. System headers drop out here, and the order of the rest
        // is kept.
        if (path.rfind(folder.string() + "/", 0) == 0)
            local.push_back(path);
    }
    return local;
}

// The files must include a main.cpp, since that is the source TreeTest walks.
struct TreeCase {
    const char* name;
    std::vector<File> files;
    std::vector<std::string> arguments;
    // The files the unit opens, below the tree, in the order first opened.
    // A path in an -I, -i... argument starts at the tree.
    std::vector<std::string> includes;
};

void PrintTo(const TreeCase& c, std::ostream* out) {
    *out << c.name;
}

class TreeTest : public testing::TestWithParam<TreeCase> {
protected:
    // Puts the tree's path in front of the first slash of an -I or -i... argument. With the tree
    // at /tmp/t, -isystem/three becomes -isystem/tmp/t/three and -include/forced.h becomes
    // -include/tmp/t/forced.h. Others, such as -DC=1, pass unchanged.
    std::vector<std::string> arguments(const TreeCase& c) const {
        std::vector<std::string> list{"-std=c++17"};
        for (const std::string& argument : c.arguments) {
            const bool folder = argument.rfind("-I", 0) == 0 || argument.rfind("-i", 0) == 0;
            const std::size_t split = argument.find_first_of('/');
            list.push_back(folder && split != std::string::npos
                               ? argument.substr(0, split) + dir_.path().string() + argument.substr(split)
                               : argument);
        }
        return list;
    }

    // Must run before a walk or a compiler is started, as both read the files from disk.
    std::string write(const TreeCase& c) const {
        for (const File& file : c.files)
            dir_.write(file.name, file.text);
        return (dir_.path() / "main.cpp").string();
    }

    std::vector<std::string> underTree(const std::vector<std::string>& names) const {
        std::vector<std::string> paths;
        paths.reserve(names.size());
        for (const std::string& name : names)
            paths.push_back(dir_.path().string() + "/" + name);
        return paths;
    }

    // Googletest builds a new fixture for each test, so no case sees the files of another.
    testsupport::TempDir dir_;
};

// Compares three answers: the hand-written list, the walk and the compiler. The hand-written list
// covers the tree alone, so the walk's result is filtered by below() first; against the compiler
// the full lists must match, system files included. A compiler that is not installed is passed
// over, so that the other one is still checked.
TEST_P(TreeTest, OpensTheFilesTheCompilersOpen) {
    const TreeCase& c = GetParam();
    const std::string source = write(c);
    const std::vector<std::string> expected = underTree(c.includes);
    for (const char* compiler : {"g++", "clang++"}) {
        if (!hasCompiler(compiler))
            continue;
        const UnitFiles walked = walkOne(compiler, arguments(c), source, dir_.path().string());
        EXPECT_EQ(below(dir_.path(), walked.includes), expected) << compiler;
        EXPECT_EQ(walked.problems, std::vector<std::string>{}) << compiler;
        const std::optional<std::vector<std::string>> byCompiler = compilerDependencies(compiler, arguments(c), source);
        ASSERT_TRUE(byCompiler) << compiler;
        EXPECT_EQ(walked.includes, *byCompiler) << compiler;
    }
}

const TreeCase kGuards[] = {
    {"IfndefGuard",
     {{"main.cpp", "#include \"a.h\"\n#include \"a.h\"\n#include \"b.h\"\n"},
      {"a.h", "// leading comment\n#ifndef A_H\n#define A_H\n#include \"c.h\"\n#endif\n"},
      {"b.h", "#include \"a.h\"\n"},
      {"c.h", ""}},
     {},
     {"a.h", "c.h", "b.h"}},
    {"IfNotDefinedGuardUndefinedAgain",
     {{"main.cpp", "#include \"a.h\"\n#undef A_H\n#include \"a.h\"\n"},
      {"a.h", "#if !defined(A_H)\n#define A_H\n#ifdef SECOND\n#include \"second.h\"\n#endif\n#define SECOND\n#endif\n"},
      {"second.h", ""}},
     {},
     {"a.h", "second.h"}},
    {"GuardDefinedBeforeFirstInclusion",
     {{"main.cpp", "#define A_H\n#include \"a.h\"\n"},
      {"a.h", "#ifndef A_H\n#define A_H\n#include \"never.h\"\n#endif\n"}},
     {},
     {"a.h"}},
    {"PragmaOnce",
     {{"main.cpp", "#include \"a.h\"\n#include \"sub/../a.h\"\n#include \"b.h\"\n"},
      {"a.h", "#pragma once\n#ifdef AGAIN\n#include \"again.h\"\n#endif\n#define AGAIN\n"},
      {"b.h", "#include \"a.h\"\n"},
      {"again.h", ""},
      {"sub/keep", ""}},
     {},
     {"a.h", "b.h"}},
    {"UnguardedIncludedTwice",
     {{"main.cpp", "#include \"a.h\"\n#define SECOND\n#include \"a.h\"\n"},
      {"a.h", "#ifdef SECOND\n#include \"second.h\"\n#endif\n"},
      {"second.h", ""}},
     {},
     {"a.h", "second.h"}},
};
INSTANTIATE_TEST_SUITE_P(Guards, TreeTest, testing::ValuesIn(kGuards), testsupport::caseName<TreeCase>);

// XSTR(NAME) first expands NAME to c.h and then stringizes it; STR(NAME) directly would give
// "NAME". In HasIncludeNext, y.h lies only in one/, the folder of the asking header, so the search
// past it fails and gone.h is not included. DefinesInOrder needs the arguments applied left to
// right: B ends undefined and C ends as 2. In the last case the comment, string and raw string
// hide their includes, the spliced LONG is 1, and the quote in 1'000 must not start a character
// constant.
const TreeCase kComputedAndNext[] = {
    {"ComputedQuoted", {{"main.cpp", "#define HEADER \"a.h\"\n#include HEADER\n"}, {"a.h", ""}}, {}, {"a.h"}},
    {"ComputedAngled",
     {{"main.cpp", "#define HEADER <b.h>\n#include HEADER\n"}, {"inc/b.h", ""}},
     {"-I/inc"},
     {"inc/b.h"}},
    {"ComputedByStringizing",
     {{"main.cpp", "#define STR(x) #x\n#define XSTR(x) STR(x)\n#define NAME c.h\n#include XSTR(NAME)\n"}, {"c.h", ""}},
     {},
     {"c.h"}},
    {"ComputedByPasting",
     {{"main.cpp", "#define PATH(x) <x##_impl.h>\n#include PATH(d)\n"}, {"inc/d_impl.h", ""}},
     {"-I/inc"},
     {"inc/d_impl.h"}},
    {"IncludeNextGoesOnPastItsFolder",
     {{"main.cpp", "#include <x.h>\n"},
      {"one/x.h", "#include_next <x.h>\n"},
      {"two/x.h", "#include_next <x.h>\n"},
      {"three/x.h", ""}},
     {"-I/one", "-I/two", "-isystem/three"},
     {"one/x.h", "two/x.h", "three/x.h"}},
    {"HasIncludeNext",
     {{"main.cpp", "#include <x.h>\n"},
      {"one/x.h",
       "#if __has_include_next(<x.h>)\n#include_next <x.h>\n#endif\n#if __has_include_next(<y.h>)\n#include "
       "<gone.h>\n#endif\n"},
      {"one/y.h", ""},
      {"two/x.h", ""}},
     {"-I/one", "-I/two"},
     {"one/x.h", "two/x.h"}},
    {"QuoteFolderBeforeIncludeFolder",
     {{"main.cpp", "#include \"q.h\"\n#include <q.h>\n"}, {"quote/q.h", ""}, {"angle/q.h", ""}},
     {"-iquote/quote", "-I/angle"},
     {"quote/q.h", "angle/q.h"}},
    {"IncluderFolderFirst",
     {{"main.cpp", "#include \"sub/a.h\"\n"}, {"sub/a.h", "#include \"b.h\"\n"}, {"sub/b.h", ""}, {"inc/b.h", ""}},
     {"-I/inc"},
     {"sub/a.h", "sub/b.h"}},
    {"DefinesInOrder",
     {{"main.cpp", "#if defined(A) && !defined(B) && C == 2\n#include \"yes.h\"\n#else\n#include \"no.h\"\n#endif\n"},
      {"yes.h", ""},
      {"no.h", ""}},
     {"-DA", "-DB", "-UB", "-DC=1", "-DC=2"},
     {"yes.h"}},
    {"ForcedIncludeFirst",
     {{"main.cpp", "#ifdef FORCED\n#include \"after.h\"\n#endif\n"}, {"forced.h", "#define FORCED\n"}, {"after.h", ""}},
     {"-include/forced.h"},
     {"forced.h", "after.h"}},
    {"ElifChain",
     {{"main.cpp",
       "#define V 3\n#if V == 1\n#include \"one.h\"\n#elif V == 2\n#include \"two.h\"\n#elif V == 3\n#include "
       "\"three.h\"\n#else\n#include \"other.h\"\n#endif\n"},
      {"one.h", ""},
      {"two.h", ""},
      {"three.h", ""},
      {"other.h", ""}},
     {},
     {"three.h"}},
    {"DirectivesHiddenFromTheScan",
     {{"main.cpp",
       "/* #include \"comment.h\"\n*/\nconst char* s = \"#include \\\"string.h\\\"\";\n"
       "const char* r = R\"x(\n#include \"raw.h\"\n)x\";\n#define LONG \\\n  1\n#if LONG\n#include "
       "\"spliced.h\"\n#endif\n"
       "int n = 1'000;\n#include \"after.h\"\n"},
      {"comment.h", ""},
      {"raw.h", ""},
      {"spliced.h", ""},
      {"after.h", ""}},
     {},
     {"spliced.h", "after.h"}},
};
INSTANTIATE_TEST_SUITE_P(ComputedAndNext, TreeTest, testing::ValuesIn(kComputedAndNext),
                         testsupport::caseName<TreeCase>);

class BadInputTest : public testing::Test {
protected:
    // Writes the files, one of which must be main.cpp, and walks it with g++. Callers check
    // hasCompiler() first, as the walk needs g++ to be installed.
    UnitFiles walk(const std::vector<File>& files) {
        for (const File& file : files)
            dir_.write(file.name, file.text);
        return walkOne("g++", {"-std=c++17"}, (dir_.path() / "main.cpp").string(), dir_.path().string());
    }
    std::string path(const char* name) const { return (dir_.path() / name).string(); }

    testsupport::TempDir dir_;
};

TEST_F(BadInputTest, IfThatDoesNotParseIsNamedAndFalse) {
    if (!hasCompiler("g++"))
        GTEST_SKIP() << "g++ is not installed";
    const UnitFiles walked = walk({{"main.cpp", "\n#if 1 +\n#include \"no.h\"\n#else\n#include \"yes.h\"\n#endif\n"},
                                   {"no.h", ""},
                                   {"yes.h", ""}});
    EXPECT_EQ(below(dir_.path(), walked.includes), std::vector<std::string>{path("yes.h")});
    EXPECT_EQ(walked.problems, std::vector<std::string>{path("main.cpp") + ":2: #if: #if with no expression"});
}

TEST_F(BadInputTest, UnbalancedConditionalsAreNamed) {
    if (!hasCompiler("g++"))
        GTEST_SKIP() << "g++ is not installed";
    const UnitFiles walked =
        walk({{"main.cpp", "#include \"a.h\"\n#endif\n#include \"b.h\"\n"}, {"a.h", "#ifdef X\n"}, {"b.h", ""}});
    EXPECT_EQ(below(dir_.path(), walked.includes), (std::vector<std::string>{path("a.h"), path("b.h")}));
    EXPECT_EQ(walked.problems, (std::vector<std::string>{path("a.h") + ":1: unterminated #ifdef",
                                                         path("main.cpp") + ":2: #endif without #if"}));
}

TEST_F(BadInputTest, IncludeLoopWithoutGuardStopsAtTheCompilersDepth) {
    if (!hasCompiler("g++"))
        GTEST_SKIP() << "g++ is not installed";
    // The header includes itself until the limit of 200 is hit, yet it is listed once and gives a
    // single problem.
    const UnitFiles walked = walk({{"main.cpp", "#include \"loop.h\"\n"}, {"loop.h", "#include \"loop.h\"\n"}});
    EXPECT_EQ(below(dir_.path(), walked.includes), std::vector<std::string>{path("loop.h")});
    EXPECT_EQ(walked.problems,
              std::vector<std::string>{path("loop.h") + ":1: #include nested depth 200 exceeds maximum of 200"});
}

TEST_F(BadInputTest, MissingIncludeNamedWithFileAndLine) {
    if (!hasCompiler("g++"))
        GTEST_SKIP() << "g++ is not installed";
    // The walk carries on after a missing include, so both are reported. The written form keeps
    // its quotes or angle brackets, which tell the two kinds apart.
    const UnitFiles walked = walk({{"main.cpp", "#include <stdio.h>\n\n#include \"gone.h\"\n#include <gone/too.h>\n"}});
    ASSERT_EQ(walked.missing.size(), 2U);
    EXPECT_EQ(walked.missing[0].file, path("main.cpp"));
    EXPECT_EQ(walked.missing[0].line, 3U);
    EXPECT_EQ(walked.missing[0].written, "\"gone.h\"");
    EXPECT_EQ(walked.missing[1].line, 4U);
    EXPECT_EQ(walked.missing[1].written, "<gone/too.h>");
}

TEST_F(BadInputTest, MissingCompilerIsNamedWithTheReason) {
    dir_.write("main.cpp", "");
    const std::string source = path("main.cpp");
    const std::vector<CompileCommand> commands{
        parseCompileCommand({"no-such-compiler-here", "-c", source}, dir_.path().string(), source)};
    try {
        walkTranslationUnits(commands, 2);
        // Reached only if the walk does not throw. FAIL records the failure and returns, so the
        // handler below checks just the thrown error.
        FAIL() << "no error";
    } catch (const CompilerError& error) {
        EXPECT_STREQ(error.what(), "cannot run the compiler 'no-such-compiler-here': not found on PATH");
    }
}

// The setups are asked side by side; the error is still the first command's.
TEST_F(BadInputTest, OfSeveralMissingCompilersTheFirstCommandsIsNamed) {
    dir_.write("main.cpp", "");
    const std::string source = path("main.cpp");
    std::vector<CompileCommand> commands;
    // The first compiler appears again in third place, so one missing compiler serves two
    // commands.
    for (const char* compiler :
         {"missing-compiler-first", "missing-compiler-second", "missing-compiler-first", "missing-compiler-third"})
        commands.push_back(parseCompileCommand({compiler, "-c", source}, dir_.path().string(), source));
    for (const std::size_t threads : {std::size_t{1}, commands.size()}) {
        try {
            walkTranslationUnits(commands, threads);
            // Unlike FAIL, this does not return, so the second thread count is still tried.
            ADD_FAILURE() << "no error on " << threads << " threads";
        } catch (const CompilerError& error) {
            EXPECT_STREQ(error.what(), "cannot run the compiler 'missing-compiler-first': not found on PATH");
        }
    }
}

TEST_F(BadInputTest, CompilerThatFailsIsNamedWithItsMessage) {
    dir_.write("main.cpp", "");
    const std::string source = path("main.cpp");
    // This program exists but exits with a failure and prints nothing, so the error arises from
    // running the compiler, not from looking it up. Only the error's type is checked.
    const std::vector<CompileCommand> commands{
        parseCompileCommand({"/bin/false", "-c", source}, dir_.path().string(), source)};
    EXPECT_THROW(walkTranslationUnits(commands, 1), CompilerError);
}

// A question that a unit of one compiler met first is asked of the other
// compiler too, in its own run: each unit takes its own compiler's answer.
// clang's own headers ask __building_module, which g++ cannot parse.
TEST(CompilerQueryTest, EachCompilerOfARunAnswersForItsOwnUnits) {
    if (!hasCompiler("g++") || !hasCompiler("clang++"))
        GTEST_SKIP() << "g++ and clang++ are not both installed";
    const testsupport::TempDir dir;
    dir.write("query.h",
              "#if __has_builtin(__builtin_bitreverse8)\n#include \"clang_only.h\"\n#else\n"
              "#include \"other.h\"\n#endif\n");
    dir.write("clang_only.h", "");
    dir.write("other.h", "");
    dir.write("module.h", "#if !__building_module(_Builtin_intrinsics)\n#include \"not_a_module.h\"\n#endif\n");
    dir.write("not_a_module.h", "");
    const std::string source =
        dir.write("main.cpp", "#include \"query.h\"\n#ifdef __clang__\n#include \"module.h\"\n#endif\n").string();
    std::vector<CompileCommand> commands;
    // The order places g++ after clang++ has already raised its queries, and clang++ again after
    // g++ has answered its own. An answer shared between compilers would send one of the units
    // into the wrong branch of query.h. A single thread keeps this sequence fixed.
    for (const char* compiler : {"clang++", "g++", "clang++"})
        commands.push_back(parseCompileCommand({compiler, "-std=c++17", "-c", source}, dir.path().string(), source));
    const ExactWalk walked = walkTranslationUnits(commands, 1);
    for (std::size_t unit = 0; unit < commands.size(); ++unit) {
        const std::optional<std::vector<std::string>> expected =
            compilerDependencies(commands[unit].compiler, {"-std=c++17"}, source);
        ASSERT_TRUE(expected);
        EXPECT_EQ(walked.units[unit].includes, *expected) << "unit " << unit << ", " << commands[unit].compiler;
        EXPECT_EQ(walked.units[unit].problems, std::vector<std::string>{}) << "unit " << unit;
    }
}

// Each thread costs a first walk of every header it meets; a small database
// is walked on few threads, a large one on every core it may use.
TEST(WalkThreadsTest, OneThreadPerShareOfUnitsAndNoMoreThanAllowed) {
    struct Case {
        std::size_t units;
        std::size_t most;
        std::size_t share;
        std::size_t threads;
    };
    // The count is the units divided by the share, rounded up, then held between 1 and the allowed
    // most. So 3 * share units need 3 threads and one unit more needs 4, while 1000 * share stops
    // at 15. No units, or a most of 0, still gives one thread, and a share of 0 acts as 1: ten
    // units get ten threads.
    const std::size_t share = kUnitsPerWalkThread;
    for (const Case& c :
         {Case{0, 15, share, 1}, Case{1, 15, share, 1}, Case{share, 15, share, 1}, Case{share + 1, 15, share, 2},
          Case{3 * share, 15, share, 3}, Case{3 * share + 1, 15, share, 4}, Case{1000 * share, 15, share, 15},
          Case{1000 * share, 1, share, 1}, Case{5 * share, 0, share, 1}, Case{10, 15, 1, 10}, Case{10, 4, 1, 4},
          Case{10, 15, 0, 10}})
        EXPECT_EQ(walkThreadsFor(c.units, c.most, c.share), c.threads)
            << c.units << " units, at most " << c.most << ", " << c.share << " a thread";
}

// The ccache wrapper is passed over and g++ taken as the compiler. Options are given both joined
// and separate, as in -Iinc and -I /abs. Relative folders are joined to the working folder
// /work/build, while absolute ones stay as they are.
TEST(CompileCommandTest, ReadsWhatThePreprocessorNeedsInOrder) {
    const CompileCommand command = parseCompileCommand({"ccache",
                                                        "g++",
                                                        "-DA=1",
                                                        "-U",
                                                        "B",
                                                        "-Iinc",
                                                        "-I",
                                                        "/abs",
                                                        "-isystem",
                                                        "sys",
                                                        "-iquote",
                                                        "q",
                                                        "-idirafter",
                                                        "late",
                                                        "-include",
                                                        "pre.h",
                                                        "-imacros",
                                                        "m.h",
                                                        "-std=c++20",
                                                        "-O2",
                                                        "-fno-exceptions",
                                                        "-march=native",
                                                        "-fdiagnostics-color=always",
                                                        "-Wall",
                                                        "-MD",
                                                        "-MF",
                                                        "x.d",
                                                        "-o",
                                                        "x.o",
                                                        "-c",
                                                        "src/x.cpp"},
                                                       "/work/build", "src/x.cpp");
    EXPECT_EQ(command.compiler, "g++");
    EXPECT_EQ(command.source, "/work/build/src/x.cpp");
    ASSERT_EQ(command.macros.size(), 2U);
    EXPECT_TRUE(command.macros[0].define);
    EXPECT_EQ(command.macros[0].operand, "A=1");
    EXPECT_FALSE(command.macros[1].define);
    EXPECT_EQ(command.macros[1].operand, "B");
    EXPECT_EQ(command.includeFolders, (std::vector<std::string>{"/work/build/inc", "/abs"}));
    EXPECT_EQ(command.systemFolders, std::vector<std::string>{"/work/build/sys"});
    EXPECT_EQ(command.quoteFolders, std::vector<std::string>{"/work/build/q"});
    EXPECT_EQ(command.afterFolders, std::vector<std::string>{"/work/build/late"});
    // Forced includes and macro files stay as written, unlike the folders, because the compiler
    // searches for such a file the way it does for a quoted include, beginning in the working
    // folder.
    EXPECT_EQ(command.forcedIncludes, std::vector<std::string>{"pre.h"});
    EXPECT_EQ(command.macroFiles, std::vector<std::string>{"m.h"});
    // Kept are the options that can change what the compiler predefines: -O2 sets __OPTIMIZE__,
    // for example, and -march=native adds macros for the processor's instructions. Warning,
    // colour, dependency and output options are left out. The language is added at the end as -x
    // c++.
    EXPECT_EQ(command.probeArguments,
              (std::vector<std::string>{"-std=c++20", "-O2", "-fno-exceptions", "-march=native", "-x", "c++"}));
    EXPECT_EQ(command.output, "x.o");
}

// The language is the last probe argument. The g++ driver takes even a .c file as C++, whereas gcc
// and cc go by the extension, and an explicit -x overrides it.
TEST(CompileCommandTest, LanguageFromTheDriverAndTheExtension) {
    EXPECT_EQ(parseCompileCommand({"gcc", "-c", "a.c"}, "/w", "a.c").probeArguments.back(), "c");
    EXPECT_EQ(parseCompileCommand({"g++", "-c", "a.c"}, "/w", "a.c").probeArguments.back(), "c++");
    EXPECT_EQ(parseCompileCommand({"cc", "-c", "a.cc"}, "/w", "a.cc").probeArguments.back(), "c++");
    EXPECT_EQ(parseCompileCommand({"cc", "-x", "c++", "-c", "a.c"}, "/w", "a.c").probeArguments.back(), "c++");
}

}  // namespace
}  // namespace preprocessor
