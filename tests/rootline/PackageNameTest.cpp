// Package names with spaces, backslashes, dots and bytes beyond ASCII: the
// analysis keeps every name byte for byte, from the include line to the
// report and the dependency lists.

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "rootline/DependencyAnalyzer.h"
#include "tests/support/CaseName.h"
#include "tests/support/TempDir.h"

namespace {

using Names = std::vector<std::string>;

struct NameCase {
    const char* name;
    std::string package;
    // Where the package's files lie below the directory: a backslash in a
    // name separates directories, as it does on Windows.
    std::string fileStem;
};

class PackageNameTest : public ::testing::TestWithParam<NameCase> {
protected:
    // The package `user` includes the odd one, which has no includes.
    bool analyzeUserOf(const std::string& listedHeader) {
        const std::string& odd = GetParam().package;
        dir.write("user.h", "#include \"" + odd + ".h\"\n");
        dir.write("user.cpp", "#include \"user.h\"\n");
        dir.write(GetParam().fileStem + ".h", "");
        dir.write(GetParam().fileStem + ".cpp", "");
        return analyzer.analyze(dir.path().string(), {"user", odd}, {"user.h", "user.cpp", listedHeader});
    }

    testsupport::TempDir dir;
    DependencyAnalyzer analyzer;
};

TEST_P(PackageNameTest, IsADependencyByteForByte) {
    const std::string& odd = GetParam().package;
    ASSERT_FALSE(analyzeUserOf(odd + ".h"));
    Names dependencies;
    analyzer.collectDependencies("user", dependencies);
    EXPECT_EQ(dependencies, Names{odd});
    Names roots;
    Names cycleRoots;
    analyzer.findRoots(roots, cycleRoots);
    EXPECT_EQ(roots, Names{"user"});
}

TEST_P(PackageNameTest, IsReportedByteForByteWhenItsHeaderIsNotListed) {
    const std::string& odd = GetParam().package;
    ASSERT_TRUE(analyzeUserOf("unrelated.h"));
    std::stringstream report;
    analyzer.reportMissingDependencies(&report);
    EXPECT_EQ(report.str(),
              "The package whose direct dependency(s) files can not be found in the directory: user\n"
              "Package missing:\n" +
                  odd + "\n");
}

INSTANTIATE_TEST_SUITE_P(OddNames, PackageNameTest,
                         ::testing::Values(NameCase{"Spaces", " my util ", " my util "},
                                           NameCase{"Dots", "v1.2..x", "v1.2..x"},
                                           NameCase{"Backslash", "sub\\util", "sub/util"},
                                           NameCase{"Utf8",
                                                    "\xc3\xbc"
                                                    "ber",
                                                    "\xc3\xbc"
                                                    "ber"},
                                           NameCase{"NotUtf8", "\xff\xfe", "\xff\xfe"}),
                         testsupport::caseName<NameCase>);

// Names differ by their bytes alone: a case twin is another package.
TEST(PackageNameCaseTest, CaseTwinIsMissing) {
    testsupport::TempDir dir;
    dir.write("user.h", "#include \"Util.h\"\n");
    dir.write("user.cpp", "");
    dir.write("util.h", "");
    dir.write("util.cpp", "");
    DependencyAnalyzer analyzer;
    EXPECT_TRUE(analyzer.analyze(dir.path().string(), {"user", "util"}, {"user.h", "user.cpp", "util.h", "util.cpp"}));
}

}  // namespace
