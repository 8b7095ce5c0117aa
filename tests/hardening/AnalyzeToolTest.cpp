// The analyze program as a user runs it over a directory of packages.

#include <gtest/gtest.h>

#include <string>

#include "tests/hardening/Programs.h"

namespace {

class AnalyzeToolTest : public ::testing::Test {
protected:
    // top includes mid, mid includes low; half.h has no .cpp, so it is no
    // package unless named. The directories sub.h and side.cpp are no files:
    // sub.cpp and side.h have no partner, and the packages inside sub.h
    // belong to another directory.
    AnalyzeToolTest() {
        dir.write("top.h", "#include \"mid.h\"\n");
        dir.write("top.cpp", "#include \"top.h\"\n#include <vector>\n");
        dir.write("mid.h", "#include \"low.h\"\n");
        dir.write("mid.cpp", "");
        dir.write("low.h", "");
        dir.write("low.cpp", "");
        dir.write("half.h", "");
        dir.write("sub.cpp", "");
        dir.write("sub.h/deep.h", "");
        dir.write("sub.h/deep.cpp", "");
        dir.write("side.h", "");
        dir.write("side.cpp/notes.txt", "");
    }

    testsupport::TempDir dir;
};

TEST_F(AnalyzeToolTest, PrintsRootsCycleRootsAndEveryList) {
    const testsupport::ProcessResult result = hardening::runAnalyze(dir.path().string());
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.out, testsupport::textModeOutput("roots:\n  top\ncycle roots:\n"
                                                      "dependencies of low:\n"
                                                      "dependencies of mid:\n  low\n"
                                                      "dependencies of top:\n  low\n  mid\n"));
    EXPECT_EQ(result.err, "");
}

// A package given by name analyzes that one alone: what it includes is
// then no package, and the report says so.
TEST_F(AnalyzeToolTest, GivenPackageAloneReportsWhatItIncludes) {
    const testsupport::ProcessResult result = hardening::runAnalyze(dir.path().string(), "top");
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.out, testsupport::textModeOutput(
                              "The package whose direct dependency(s) files can not be found in the directory: top\n"
                              "Package missing:\nmid\n"));
}

TEST_F(AnalyzeToolTest, EmptyDirectoryHasNoPackages) {
    const testsupport::TempDir empty;
    const testsupport::ProcessResult result = hardening::runAnalyze(empty.path().string());
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.out, testsupport::textModeOutput("roots:\ncycle roots:\n"));
}

}  // namespace
