// analyze --external over a directory whose packages include system
// headers, header-only files and headers of other directories.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <system_error>

#include "platform/TextFile.h"

#include "tests/analyze/AnalyzeProgram.h"
#include "tests/support/CaseName.h"

namespace {

using testsupport::runProgram;
using testsupport::textModeOutput;
using testsupport::artifacts::kAnalyze;

// The stderr line expected when the whole directory is walked, shared by the first test and the
// blocked.cpp case. A fixture change that adds a header-only package or an external name shifts
// these counts.
const std::string kSummary = "analyze: 2 header packages and 3 external names\n";

// gtest builds a new object of this class for each test, so the tests below do not share a project
// directory.
class ExternalNamesTest : public ::testing::Test {
protected:
    analyzetool::ProjectFixture project;
};

// The expected text fixes both content and order. bottom is a direct dependency of left and of
// right, yet appears once among the dependencies of top.
TEST_F(ExternalNamesTest, ShowsRootsCycleRootsAndDistinctListsAtOnce) {
    const testsupport::ProcessResult result = runProgram(kAnalyze, {"--external", project.directory()});
    EXPECT_EQ(result.exitCode, 0);
    // No line about the files that header packages and external names lack.
    EXPECT_EQ(result.err, textModeOutput(kSummary));
    // rfind with position 0 tests for a prefix, so top must be the sole root, with the cycle roots
    // heading right after it.
    EXPECT_EQ(result.out.rfind("roots:\n  top\ncycle roots:\n", 0), 0U) << result.out;
    const std::string topLists =
        "direct dependencies of top:\n  config\n  left\n  right\n  stdio\n"
        "dependencies of top:\n  bottom\n  " +
        analyzetool::kNotUtf8Name + "\n  config\n  left\n  other/thing\n  right\n  stdio\n  sub/util\n";
    EXPECT_NE(result.out.find(topLists), std::string::npos) << result.out;
    EXPECT_NE(result.out.find("direct dependencies of sub/util:\n  " + analyzetool::kNotUtf8Name), std::string::npos);
    // External names are leaves: no lists of their own.
    EXPECT_EQ(result.out.find("dependencies of stdio"), std::string::npos);
}

// Missing names make the run exit with 1, and the report goes to stdout, grouped by the package
// that includes them. config, a header package under --external, counts as missing here just like
// stdio.
TEST_F(ExternalNamesTest, WithoutTheOptionWhatIsNotAPackageIsMissing) {
    const testsupport::ProcessResult result = runProgram(kAnalyze, {project.directory()});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.out,
              "The package whose direct dependency(s) files can not be found in the "
              "directory: right\nPackage missing:\nother/thing\n"
              "The package whose direct dependency(s) files can not be found in the "
              "directory: top\nPackage missing:\nconfig\nPackage missing:\nstdio\n");
    EXPECT_EQ(result.err, "");
}

// Named packages start the walk: what they do not reach stays out.
TEST_F(ExternalNamesTest, NamedPackagesStartTheWalk) {
    const testsupport::ProcessResult result =
        runProgram(kAnalyze, {"--external", project.directory(), "left", "right"});
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.err, textModeOutput("analyze: 0 header packages and 1 external names\n"));
    // left and right are roots here although top includes them, because top is not reached. bottom
    // gets its empty lists once, after those of both roots; other/thing is the one external name
    // counted.
    EXPECT_EQ(result.out,
              "roots:\n  left\n  right\ncycle roots:\n"
              "direct dependencies of left:\n  bottom\ndependencies of left:\n  bottom\n"
              "direct dependencies of right:\n  bottom\n  other/thing\n"
              "dependencies of right:\n  bottom\n  other/thing\n"
              "direct dependencies of bottom:\ndependencies of bottom:\n");
}

// A file the analysis should read and cannot is reported once, by its path
// and the system's reason.
struct UnreadableCase {
    const char* name;
    std::vector<std::string> arguments;  // after --external and the directory
    // A plain function pointer, so the lambdas given here cannot capture; what they need comes
    // through the project argument.
    void (*prepare)(const analyzetool::ProjectFixture&);
    std::string file;
    // Kept as a code, so that the expected wording comes from the library the test runs with.
    std::errc reason;
    // All of stderr that follows the error line, its newline included.
    std::string summary;
};

class UnreadableFileTest : public ::testing::TestWithParam<UnreadableCase> {};

TEST_P(UnreadableFileTest, IsReportedOnce) {
    const analyzetool::ProjectFixture project;
    // Has to come before the program runs, as it puts the unreadable file in place.
    GetParam().prepare(project);
    std::vector<std::string> arguments{"--external", project.directory()};
    arguments.insert(arguments.end(), GetParam().arguments.begin(), GetParam().arguments.end());
    const testsupport::ProcessResult result = runProgram(kAnalyze, arguments);
    // An unreadable file is reported but does not fail the run.
    EXPECT_EQ(result.exitCode, 0);
    const std::string path = platform::nativePath(project.directory() + "\\" + GetParam().file);
    // Comparing stderr whole is what proves "once": a second report, or one placed after the
    // summary, would break the equality.
    EXPECT_EQ(result.err,
              textModeOutput("analyze: cannot read " + path + ": " + std::make_error_code(GetParam().reason).message() +
                             "\n" + GetParam().summary));
}

// config is reported when it is named as an argument, but still counts as the 1 header package.
// When it is merely included, as in the first test, its lack of config.cpp brings no message.
INSTANTIATE_TEST_SUITE_P(Files, UnreadableFileTest,
                         ::testing::Values(
                             // Named as a package, it lacks its implementation file.
                             UnreadableCase{"NamedPackageWithoutImplementation",
                                            {"config"},
                                            [](const analyzetool::ProjectFixture&) {},
                                            "config.cpp",
                                            std::errc::no_such_file_or_directory,
                                            "analyze: 1 header packages and 1 external names\n"},
                             // A directory stands where a package's implementation file should.
                             UnreadableCase{"DirectoryForAnImplementationFile",
                                            {},
                                            [](const analyzetool::ProjectFixture& project) {
                                                // The header makes blocked a package of the
                                                // directory, while the folder named blocked.cpp
                                                // exists but cannot be read as a file, hence
                                                // is_a_directory and not no_such_file_or_directory.
                                                // The counts stay at 2 and 3, so blocked is not
                                                // taken for a header package.
                                                project.write("blocked.h", "");
                                                std::filesystem::create_directories(project.directory() +
                                                                                    "/blocked.cpp");
                                            },
                                            "blocked.cpp",
                                            std::errc::is_a_directory,
                                            kSummary}),
                         testsupport::caseName<UnreadableCase>);

}  // namespace
