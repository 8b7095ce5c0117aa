/*
 * Runs DependencyAnalyzer on small package directories and checks its return values, reports,
 * dependency lists and error messages. PackageDirectory supplies the files, either written one by
 * one or generated from a Graph, and analyze or analyzeGraph returns true when an included name
 * could not be resolved. That result decides what may be read next: after a complete analysis
 * collectDependencies gives full lists, while after an incomplete one it throws std::out_of_range
 * and the report holds the missing names. Lines about files that cannot be opened go to standard
 * error unless the analyzer was given a stream, so some tests capture standard error around the
 * call.
 */
#include "rootline/DependencyAnalyzer.h"

#include <gtest/gtest.h>

#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/rootline/PackageDirectory.h"
#include "tests/support/CaseName.h"

namespace {

using analyzertest::Graph;
using analyzertest::PackageDirectory;
using Names = std::vector<std::string>;

// Start of a report entry. The package name and a newline complete it, then "Package missing:" and
// the name on a line of its own follow for each missing dependency.
const std::string kPackageLine = "The package whose direct dependency(s) files can not be found in the directory: ";

std::string report(DependencyAnalyzer& analyzer) {
    std::stringstream stream;
    analyzer.reportMissingDependencies(&stream);
    return stream.str();
}

// The scanner's line for each of `count` files that could not be opened.
std::string openFailures(int count) {
    std::string lines;
    for (int i = 0; i < count; ++i)
        lines += "Package file could not be opened\n";
    return lines;
}

// collectDependencies inserts in front of what the list already holds, so starting from an empty
// list returns exactly what the analyzer added. An std::out_of_range passes through to the test.
Names dependenciesOf(DependencyAnalyzer& analyzer, const std::string& package) {
    Names dependencies;
    analyzer.collectDependencies(package, dependencies);
    return dependencies;
}

// One file of a package directory.
struct File {
    std::string name;
    std::string content;
};

// A directory, the packages to analyze in it and what comes out: the report
// when something is missing, else each package's dependency list.
struct ScanCase {
    const char* name;
    std::vector<File> files;
    Names packages;
    // Empty for a complete analysis. The test also derives the expected return value of analyze
    // from this, so a case with missing names must fill it in.
    std::string report;
    std::vector<std::pair<std::string, Names>> dependencies;
};

class PackageScanTest : public ::testing::TestWithParam<ScanCase> {};

TEST_P(PackageScanTest, ResolvesIncludedNames) {
    const ScanCase& c = GetParam();
    PackageDirectory dir;
    for (const File& file : c.files)
        dir.write(file.name, file.content);
    DependencyAnalyzer analyzer;
    EXPECT_EQ(analyzer.analyze(dir.windowsPath(), c.packages, dir.files()), !c.report.empty());
    EXPECT_EQ(report(analyzer), c.report);
    // Cases with missing names leave this list empty, because collectDependencies throws after an
    // incomplete analysis.
    for (const auto& [package, dependencies] : c.dependencies)
        EXPECT_EQ(dependenciesOf(analyzer, package), dependencies) << package;
}

// In the first case a.h gives d and b, and a.cpp gives a, c and b; dropping the package itself and
// the repeat leaves b, c, d in sorted order. Those packages include nothing, so no indirect names
// come ahead of the direct ones. In packageWithoutHeaderFile b is a listed package with a b.cpp,
// yet it counts as missing because b.h is absent. Byte order puts upper case first, so Z is
// reported before a, and x before y although y.h is included first.
INSTANTIATE_TEST_SUITE_P(
    Scans, PackageScanTest,
    ::testing::Values(
        ScanCase{"bothFilesSortedWithoutRepeats",
                 {{"a.h", "#include \"d.h\"\n#include \"b.h\"\n"},
                  {"a.cpp", "#include \"a.h\"\n#include \"c.h\"\n#include \"b.h\"\n"},
                  {"b.h", ""},
                  {"b.cpp", ""},
                  {"c.h", ""},
                  {"c.cpp", ""},
                  {"d.h", ""},
                  {"d.cpp", ""}},
                 {"a", "b", "c", "d"},
                 "",
                 {{"a", {"b", "c", "d"}}, {"b", {}}}},
        ScanCase{"nameThatIsNoPackage",
                 {{"a.h", "#include \"b.h\"\n#include \"zlib.h\"\n"}, {"a.cpp", ""}, {"b.h", ""}, {"b.cpp", ""}},
                 {"a", "b"},
                 kPackageLine + "a\nPackage missing:\nzlib\n",
                 {}},
        ScanCase{"packageWithoutHeaderFile",
                 {{"a.h", "#include \"b.h\"\n"}, {"a.cpp", ""}, {"b.cpp", ""}},
                 {"a", "b"},
                 kPackageLine + "a\nPackage missing:\nb\n",
                 {}},
        ScanCase{"namesDifferingInCase",
                 {{"a.h", "#include \"Util.h\"\n"}, {"a.cpp", ""}, {"util.h", ""}, {"util.cpp", ""}},
                 {"a", "util"},
                 kPackageLine + "a\nPackage missing:\nUtil\n",
                 {}},
        ScanCase{"angleBracketHeaderKeepsItsName",
                 {{"a.h", "#include <stdio.h>\n#include \"b.h\"\n"}, {"a.cpp", ""}, {"b.h", ""}, {"b.cpp", ""}},
                 {"a", "b"},
                 kPackageLine + "a\nPackage missing:\nstdio\n",
                 {}},
        ScanCase{"angleBracketHeaderThatIsAPackage",
                 {{"a.h", "#include <b.h>\n"}, {"a.cpp", ""}, {"b.h", ""}, {"b.cpp", ""}},
                 {"a", "b"},
                 "",
                 {{"a", {"b"}}}},
        ScanCase{"reportInByteOrder",
                 {{"b.h", "#include \"y.h\"\n#include \"x.h\"\n"},
                  {"b.cpp", ""},
                  {"Z.h", "#include \"q.h\"\n"},
                  {"Z.cpp", ""},
                  {"a.h", "#include \"c.h\"\n#include \"w.h\"\n"},
                  {"a.cpp", ""},
                  {"c.h", ""},
                  {"c.cpp", ""}},
                 {"b", "a", "c", "Z"},
                 kPackageLine + "Z\nPackage missing:\nq\n" + kPackageLine + "a\nPackage missing:\nw\n" + kPackageLine +
                     "b\nPackage missing:\nx\nPackage missing:\ny\n",
                 {}}),
    testsupport::caseName<ScanCase>);

// One unresolved name costs package a its whole direct list: b, c and d were found, but neither
// the report nor a lookup mentions them.
TEST(DependencyAnalyzerTest, ResolvedNamesOfAPackageWithMissingOnesAreNowhere) {
    PackageDirectory dir;
    const Graph graph{{"a", {"b", "c", "d", "nowhere"}}, {"b", {}}, {"c", {}}, {"d", {}}};
    DependencyAnalyzer analyzer;
    EXPECT_TRUE(analyzeGraph(analyzer, dir, graph));
    EXPECT_EQ(report(analyzer), kPackageLine + "a\nPackage missing:\nnowhere\n");
    // The other packages keep their direct lists, but no indirect list is built.
    Names dependencies;
    // The direct list of b is found and inserted before the indirect lookup throws. Being empty,
    // it leaves the output unchanged.
    EXPECT_THROW(analyzer.collectDependencies("b", dependencies), std::out_of_range);
    EXPECT_TRUE(dependencies.empty()) << "b has an empty direct list";
    EXPECT_THROW(analyzer.collectDependencies("a", dependencies), std::out_of_range);
}

// The missing names as the report lists them, the direct lists of the
// others, and nothing for a complete analysis.
TEST(DependencyAnalyzerTest, MissingDependenciesAreThereToRead) {
    PackageDirectory dir;
    const Graph graph{{"a", {"b", "zlib", "stdio"}}, {"b", {}}, {"c", {"Util"}}};
    DependencyAnalyzer analyzer;
    ASSERT_TRUE(analyzeGraph(analyzer, dir, graph));
    // The names come out sorted although the graph has zlib before stdio. The resolved b of
    // package a appears in neither map.
    EXPECT_EQ(analyzer.missingDependencies(), (DependencyMap{{"a", {"stdio", "zlib"}}, {"c", {"Util"}}}));
    EXPECT_EQ(analyzer.directDependencies(), (DependencyMap{{"b", {}}}));
    DependencyAnalyzer complete;
    PackageDirectory completeDir;
    ASSERT_FALSE(analyzeGraph(complete, completeDir, {{"a", {"b"}}, {"b", {}}}));
    EXPECT_TRUE(complete.missingDependencies().empty());
}

// The missing name of c stops indirect lists from being built for all packages, including a, which
// is itself complete. The direct list of a is already in the output when the indirect lookup
// throws, so a caller that catches the error finds {"b", "x"} rather than its untouched {"x"}.
TEST(DependencyAnalyzerTest, FailedIndirectLookupComesAfterTheDirectListIsInserted) {
    PackageDirectory dir;
    const Graph graph{{"a", {"b"}}, {"b", {}}, {"c", {"missing"}}};
    DependencyAnalyzer analyzer;
    ASSERT_TRUE(analyzeGraph(analyzer, dir, graph));
    Names dependencies{"x"};
    EXPECT_THROW(analyzer.collectDependencies("a", dependencies), std::out_of_range);
    EXPECT_EQ(dependencies, (Names{"b", "x"}));
}

// Counts the flushes of a stream and keeps what had been written at each.
class FlushRecorder : public std::stringbuf {
public:
    std::vector<std::string> flushedTexts;

protected:
    // Flushing the stream ends up here. Each entry holds the whole text so far, not just the part
    // added since the last flush. A return value of -1 would set badbit on the stream and stop
    // later output.
    int sync() override {
        flushedTexts.push_back(str());
        return 0;
    }
};

TEST(DependencyAnalyzerTest, ReportFlushesAfterEveryLine) {
    PackageDirectory dir;
    DependencyAnalyzer analyzer;
    ASSERT_TRUE(analyzeGraph(analyzer, dir, {{"p", {"m1", "m2"}}}));
    FlushRecorder recorder;
    std::iostream stream(&recorder);
    analyzer.reportMissingDependencies(&stream);
    const std::string first = kPackageLine + "p\n";
    // Three flushes cover five lines of text: one after the package line, then one for each
    // missing name, with its "Package missing:" heading and the name flushed together.
    EXPECT_EQ(recorder.flushedTexts,
              (Names{first, first + "Package missing:\nm1\n", first + "Package missing:\nm1\nPackage missing:\nm2\n"}));
}

// Before any analysis the report is empty and a lookup throws. findRoots replaces what its outputs
// held, so "old" disappears, unlike collectDependencies, which keeps earlier content.
TEST(DependencyAnalyzerTest, FreshAnalyzerHasNothingToTell) {
    DependencyAnalyzer analyzer;
    EXPECT_EQ(report(analyzer), "");
    Names roots{"old"};
    Names cycleRoots{"old"};
    analyzer.findRoots(roots, cycleRoots);
    EXPECT_TRUE(roots.empty());
    EXPECT_TRUE(cycleRoots.empty());
    Names dependencies;
    EXPECT_THROW(analyzer.collectDependencies("a", dependencies), std::out_of_range);
}

// Analyzing no packages counts as complete, but a lookup still throws because no package has a
// list.
TEST(DependencyAnalyzerTest, EmptyPackageList) {
    PackageDirectory dir;
    DependencyAnalyzer analyzer;
    EXPECT_FALSE(analyzer.analyze(dir.windowsPath(), {}, {}));
    EXPECT_EQ(report(analyzer), "");
    Names dependencies;
    EXPECT_THROW(analyzer.collectDependencies("a", dependencies), std::out_of_range);
}

// Paths are built from the package names, not from the file list: ghost is tried although none of
// its files is listed. The three failures are ghost.h, ghost.cpp and half.cpp. None of them makes
// a dependency missing, so analyze returns false and the lists can be read.
TEST(DependencyAnalyzerTest, PackageFilesThatCannotBeOpenedCountAsEmpty) {
    PackageDirectory dir;
    dir.write("half.h", "#include \"whole.h\"\n");
    dir.write("whole.h", "");
    dir.write("whole.cpp", "");
    DependencyAnalyzer analyzer;
    testing::internal::CaptureStderr();
    // "ghost" has no files at all, "half" no implementation file.
    const bool missing = analyzer.analyze(dir.windowsPath(), {"ghost", "half", "whole"}, {"whole.h", "half.h"});
    EXPECT_EQ(testing::internal::GetCapturedStderr(), openFailures(3));
    EXPECT_FALSE(missing);
    EXPECT_EQ(dependenciesOf(analyzer, "ghost"), Names{});
    EXPECT_EQ(dependenciesOf(analyzer, "half"), Names{"whole"});
}

// The same lines, on the stream given, and none on standard error.
TEST(DependencyAnalyzerTest, ScannerLinesGoWhereTheCallerChose) {
    PackageDirectory dir;
    dir.write("half.h", "");
    std::ostringstream lines;
    DependencyAnalyzer analyzer(lines);
    testing::internal::CaptureStderr();
    analyzer.analyze(dir.windowsPath(), {"ghost", "half"}, {"half.h"});
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    // Two failures for ghost and one for half.cpp.
    EXPECT_EQ(lines.str(), openFailures(3));
    // A second analysis starts clean but writes to the same stream.
    analyzer.analyze(dir.windowsPath(), {"ghost"}, {});
    // The three earlier lines stay, and ghost.h and ghost.cpp add two more.
    EXPECT_EQ(lines.str(), openFailures(5));
}

TEST(DependencyAnalyzerTest, PathsAreDirectoryBackslashAndFileName) {
    PackageDirectory dir;
    const Graph graph{{"a", {"b"}}, {"b", {}}};
    dir.writeGraph(graph);
    // A directory that ends in a backslash gives two backslashes before the name.
    for (const std::string& directory : {dir.windowsPath(), dir.windowsPath() + "\\"}) {
        DependencyAnalyzer analyzer;
        // A file that cannot be opened counts as empty, so a wrongly joined path would still make
        // analyze return false. The empty standard error and the b in a's list are what show that
        // the files were really read.
        testing::internal::CaptureStderr();
        EXPECT_FALSE(analyzer.analyze(directory, {"a", "b"}, dir.files())) << directory;
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << directory;
        EXPECT_EQ(dependenciesOf(analyzer, "a"), Names{"b"}) << directory;
    }
}

// The repeated name costs a second scan, visible only in the number of failure lines. It neither
// makes the analysis incomplete nor changes the list of a.
TEST(DependencyAnalyzerTest, PackageListedTwiceIsScannedTwiceAndRecordedOnce) {
    PackageDirectory dir;
    dir.write("b.h", "");
    DependencyAnalyzer analyzer;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(analyzer.analyze(dir.windowsPath(), {"a", "b", "a"}, {"b.h"}));
    // a.h and a.cpp twice, b.cpp once.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), openFailures(5));
    Names dependencies;
    analyzer.collectDependencies("a", dependencies);
    EXPECT_TRUE(dependencies.empty());
}

TEST(DependencyAnalyzerTest, EachAnalysisStartsClean) {
    PackageDirectory first;
    PackageDirectory second;
    DependencyAnalyzer analyzer;
    // Leaves a missing name and an incomplete state behind, which the next analysis on the same
    // analyzer must not carry over.
    ASSERT_TRUE(analyzeGraph(analyzer, first, {{"a", {"gone"}}, {"b", {"a"}}}));
    // Packages of the same names, now complete and wired differently.
    EXPECT_FALSE(analyzeGraph(analyzer, second, {{"a", {}}, {"b", {"a"}}, {"c", {"b"}}}));
    EXPECT_EQ(report(analyzer), "");
    EXPECT_EQ(dependenciesOf(analyzer, "a"), Names{});
    // c includes only b; a is reached through b, and indirect names come ahead of direct ones.
    EXPECT_EQ(dependenciesOf(analyzer, "c"), (Names{"a", "b"}));

    PackageDirectory third;
    EXPECT_FALSE(analyzeGraph(analyzer, third, {{"c", {"a"}}, {"a", {}}}));
    EXPECT_EQ(dependenciesOf(analyzer, "c"), Names{"a"});
    Names dependencies;
    // b was a package in both earlier analyses but not in this one, so its old lists must be gone.
    EXPECT_THROW(analyzer.collectDependencies("b", dependencies), std::out_of_range);
    Names roots;
    Names cycleRoots;
    analyzer.findRoots(roots, cycleRoots);
    // Nothing includes c, while a is included by it.
    EXPECT_EQ(roots, Names{"c"});
}

// After an analysis that found something missing, b has a direct list but
// no indirect one, and c, which includes the missing name, has neither.
TEST(DependencyAnalyzerTest, LookupErrorsNameThePackageAndTheList) {
    PackageDirectory dir;
    DependencyAnalyzer analyzer;
    ASSERT_TRUE(analyzeGraph(analyzer, dir, {{"b", {}}, {"c", {"missing"}}}));
    // Takes the collecting method as a member pointer, so that the same code can check the
    // messages of both lookups.
    const auto messageOf = [&](void (DependencyAnalyzer::*collect)(std::string, Names&) const,
                               const std::string& package) {
        Names names;
        try {
            (analyzer.*collect)(package, names);
        } catch (const std::out_of_range& error) {
            return std::string(error.what());
        }
        // Matches none of the expected messages, so a lookup that fails to throw shows up as a
        // failed comparison.
        return std::string("no error");
    };
    const auto distinct = &DependencyAnalyzer::collectDistinctDependencies;
    EXPECT_EQ(messageOf(distinct, "b"), "no indirect dependency list for package \"b\"");
    // c has neither list and the message names the direct one, so that list is looked up first.
    EXPECT_EQ(messageOf(distinct, "c"), "no direct dependency list for package \"c\"");
    EXPECT_EQ(messageOf(&DependencyAnalyzer::collectDirectDependencies, "c"),
              "no direct dependency list for package \"c\"");
}

}  // namespace
