/*
 * Walks one source that includes several large standard library headers and compares the opened
 * files with the compiler's own list. The cases cross two compilers, four language standards and
 * two sets of extra arguments, sixteen in all. A compiler that is not installed skips its cases.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/include_analysis/preprocessor/CompilerDependencies.h"
#include "tests/support/CaseName.h"
#include "tests/support/TempDir.h"

namespace preprocessor {
namespace {

struct StandardCase {
    std::string name;
    std::string compiler;
    std::vector<std::string> arguments;
};

void PrintTo(const StandardCase& c, std::ostream* out) {
    *out << c.name;
}

std::vector<StandardCase> standardCases() {
    std::vector<StandardCase> cases;
    for (const char* compiler : {"g++", "clang++"}) {
        for (const char* standard : {"11", "14", "17", "20"}) {
            for (const bool defines : {false, true}) {
                StandardCase c;
                c.compiler = compiler;
                // Gives names such as GccCxx17Plain, made of letters and digits alone because
                // googletest uses them in test names.
                c.name = std::string(compiler[0] == 'g' ? "Gcc" : "Clang") + "Cxx" + standard +
                         (defines ? "DebugAndSystemFolderAgain" : "Plain");
                c.arguments = {std::string("-std=c++") + standard};
                // These change which headers and branches the library takes. -I/usr/include
                // repeats a folder the compilers already search as a system folder, and they
                // ignore such a repeat, so it must not move the folder forward in the search
                // order.
                if (defines)
                    c.arguments.insert(c.arguments.end(),
                                       {"-D_GLIBCXX_DEBUG", "-DNDEBUG", "-U__STRICT_ANSI__", "-I/usr/include"});
                cases.push_back(c);
            }
        }
    }
    return cases;
}

class StandardHeadersTest : public testing::TestWithParam<StandardCase> {};

TEST_P(StandardHeadersTest, OpensWhatTheCompilerOpens) {
    const StandardCase& c = GetParam();
    if (!hasCompiler(c.compiler))
        GTEST_SKIP() << c.compiler << " is not installed";
    const testsupport::TempDir dir;
    const std::string source =
        dir.write("unit.cpp",
                  "#include <vector>\n#include <map>\n#include <iostream>\n#include <algorithm>\n#include <cstdio>\n"
                  "#include <thread>\nint main() {}\n")
            .string();
    const std::optional<std::vector<std::string>> expected = compilerDependencies(c.compiler, c.arguments, source);
    ASSERT_TRUE(expected);
    // Guards against two short or empty lists that agree without having tested much.
    ASSERT_GT(expected->size(), 50U);
    const UnitFiles walked = walkOne(c.compiler, c.arguments, source, dir.path().string());
    EXPECT_EQ(walked.includes, *expected);
    EXPECT_TRUE(walked.missing.empty());
    EXPECT_EQ(walked.problems, std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Compilers, StandardHeadersTest, testing::ValuesIn(standardCases()),
                         testsupport::caseName<StandardCase>);

}  // namespace
}  // namespace preprocessor
