// Sources that cannot be read as files: a directory where a file is
// expected, and the empty directory name. Every reader must say so in its
// own way and go on; none may crash or read anything.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "rootline/DependencyAnalyzer.h"
#include "rootline/IncludeScanner.h"
#include "tests/hardening/Programs.h"

namespace {

using Names = std::vector<std::string>;

const std::string kCannotOpen = "Package file could not be opened\n";

class DirectoryForFileTest : public ::testing::Test {
protected:
    // A directory named like a file: "package.h".
    std::string directoryNamedLikeAFile() {
        const std::filesystem::path path = dir.path() / "package.h";
        std::filesystem::create_directories(path);
        return path.string();
    }

    testsupport::TempDir dir;
};

TEST_F(DirectoryForFileTest, TokenizeProgramExitsTwoWithTheMessage) {
    const std::string path = directoryNamedLikeAFile();
    const testsupport::ProcessResult result = hardening::runTokenize(path);
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, testsupport::textModeOutput("tokenize: can't open " + path + ": Is a directory\n"));
}

TEST_F(DirectoryForFileTest, ScannerReportsAndLeavesTheListAlone) {
    const std::string path = directoryNamedLikeAFile();
    Names includes{"kept"};
    ::testing::internal::CaptureStderr();
    scanIncludes(includes, path, "package");
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), kCannotOpen);
    EXPECT_EQ(includes, Names{"kept"});
}

// A package whose header is a directory counts as having a header without
// includes: its implementation file's includes still count.
TEST_F(DirectoryForFileTest, AnalyzerTakesItForAFileWithoutIncludes) {
    directoryNamedLikeAFile();
    dir.write("package.cpp", "#include \"other.h\"\n");
    dir.write("other.h", "");
    dir.write("other.cpp", "");
    DependencyAnalyzer analyzer;
    ::testing::internal::CaptureStderr();
    const bool missing = analyzer.analyze(dir.path().string(), {"package", "other"},
                                          {"package.h", "package.cpp", "other.h", "other.cpp"});
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), kCannotOpen);
    EXPECT_FALSE(missing);
    Names dependencies;
    analyzer.collectDependencies("package", dependencies);
    EXPECT_EQ(dependencies, Names{"other"});
}

TEST_F(DirectoryForFileTest, AnalyzeProgramRefusesAFileForTheDirectory) {
    const std::string file = dir.write("package.h", "").string();
    for (const std::string& directory : {file, (dir.path() / "absent").string(), std::string()}) {
        const testsupport::ProcessResult result = hardening::runAnalyze(directory);
        EXPECT_EQ(result.exitCode, 2) << directory;
        EXPECT_EQ(result.out, "") << directory;
        // The system's own words for the cause follow.
        EXPECT_EQ(result.err.rfind("analyze: can't read directory " + directory + ": ", 0), 0U) << result.err;
    }
}

// The empty directory puts every path at the root ("\name.h"): files that
// are not there, each reported once, and packages without includes.
TEST(EmptyDirectoryTest, EveryPackageFileIsReportedAndCountsAsEmpty) {
    const Names packages{"hardening-no-such-package", "hardening-no-such-other"};
    DependencyAnalyzer analyzer;
    ::testing::internal::CaptureStderr();
    const bool missing = analyzer.analyze("", packages, {"hardening-no-such-package.h", "hardening-no-such-other.h"});
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), kCannotOpen + kCannotOpen + kCannotOpen + kCannotOpen);
    EXPECT_FALSE(missing);
    Names roots;
    Names cycleRoots;
    analyzer.findRoots(roots, cycleRoots);
    EXPECT_EQ(roots, packages);
    EXPECT_EQ(cycleRoots, Names{});
    for (const std::string& package : packages) {
        Names dependencies;
        analyzer.collectDependencies(package, dependencies);
        EXPECT_EQ(dependencies, Names{}) << package;
    }
}

}  // namespace
