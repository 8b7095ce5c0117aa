/*
 * Checks which names the include scanner takes from a file's text and how it reports a file it
 * cannot open. The scan helper writes the text as self.h, runs scanIncludes on it for the package
 * self and returns the resulting list, so the table cases and the large-input tests only compare
 * lists. The failure tests call the scanner directly, because they also check the error output,
 * which goes to standard error, to a stream the caller gives, or into the returned error code.
 */
#include "rootline/IncludeScanner.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <system_error>
#include <vector>

#include "tests/rootline/PackageDirectory.h"
#include "tests/support/CaseName.h"

namespace {

using analyzertest::PackageDirectory;
using Names = std::vector<std::string>;

// Scans a file with `content` as the file of the package "self".
Names scan(const std::string& content, Names includes = {}) {
    PackageDirectory dir;
    dir.write("self.h", content);
    // The parameter is scan's own copy, so names the caller passed in stay at the front and new
    // ones are appended. The last argument is the package the file belongs to; an include of that
    // package's own header is left out, as the ownPackage case shows.
    scanIncludes(includes, dir.windowsPath() + "\\self.h", "self");
    return includes;
}

struct ScanCase {
    const char* name;
    std::string content;
    Names names;
};

class IncludeLineTest : public ::testing::TestWithParam<ScanCase> {};

TEST_P(IncludeLineTest, YieldsTheNamesOfItsIncludeLines) {
    EXPECT_EQ(scan(GetParam().content), GetParam().names);
}

// The cases fix one rule: on a line that holds #include, the name runs from the first quote, or
// from the first angle bracket if there is no quote, to the first ".h" of the line. In
// quoteBeatsAngleBracket the name would start at the quote before b, but the first ".h" belongs to
// a.h and lies before it, so nothing is taken. Comments and #if blocks are not recognized, so
// includes inside them count.
INSTANTIATE_TEST_SUITE_P(
    Lines, IncludeLineTest,
    ::testing::Values(
        ScanCase{"quoted", "#include \"util.h\"\n", {"util"}},
        ScanCase{"quotedWithoutSpace", "#include\"util.h\"", {"util"}},
        ScanCase{"pathStaysInName", "#include \"sub/util.h\"\n", {"sub/util"}},
        ScanCase{"angleBrackets", "#include <stdio.h>\n", {"stdio"}},
        ScanCase{"angleBracketsWithoutEnding", "#include <vector>\n", {}},
        ScanCase{"hppCutAtDotH", "#include \"util.hpp\"\n", {"util"}},
        ScanCase{"cppNamesNothing", "#include \"util.cpp\"\n", {}},
        ScanCase{"cppThenDotHInComment", "#include \"util.cpp\" // see util.h\n", {"util.cpp\" // see util"}},
        ScanCase{"onlyFirstDotHCounts", "#include \"a.h\" // was \"b.h\"\n", {"a"}},
        ScanCase{"quoteBeatsAngleBracket", "#include <a.h> \"b.h\"\n", {}},
        ScanCase{"dotHBeforeQuote", "/* see x.h */ #include \"y.h\"\n", {}},
        ScanCase{"dotHBeforeAngleBracket", "/* see x.h */ #include <y.h>\n", {}},
        ScanCase{"dotHBeforeKeyword", "\"lib.h\" #include\n", {"lib"}}, ScanCase{"noKeyword", "\"util.h\"\n", {}},
        ScanCase{"spaceAfterNumberSign", "# include \"util.h\"\n", {}},
        ScanCase{"neitherQuoteNorAngleBracket", "#include util.h\n", {}},
        ScanCase{"emptyName", "#include \".h\"\n#include \".h\"\n", {""}},
        ScanCase{"inComment", "// #include \"old.h\"\n", {"old"}},
        ScanCase{"inExcludedBlock", "#if 0\n#include \"excluded.h\"\n#endif\n", {"excluded"}},
        ScanCase{"ownPackage", "#include \"self.h\"\n#include \"other.h\"\n", {"other"}},
        ScanCase{"repeatsKeepFirstPlace", "#include \"b.h\"\n#include \"a.h\"\n#include \"b.h\"\n", {"b", "a"}},
        ScanCase{"namesAreCaseSensitive", "#include \"Util.h\"\n#include \"util.h\"\n", {"Util", "util"}},
        ScanCase{"crLfLineEnds", "#include \"a.h\"\r\n\r\n#include <b.h>\r\n", {"a", "b"}},
        ScanCase{"loneCarriageReturnStays", "#include \"a\rb.h\"\n", {"a\rb"}},
        ScanCase{"lineFeedEndsTheLine", "#include \"split\n.h\"\n", {}},
        ScanCase{"lastLineWithoutLineFeed", "int x;\n#include \"last.h\"", {"last"}},
        ScanCase{"noIncludes", "int main() { return 0; }\n", {}}, ScanCase{"empty", "", {}}),
    testsupport::caseName<ScanCase>);

// The check for repeats covers names that were in the list before the call. Starting from x and b,
// the file's b is skipped, c is appended, and x stays although the file does not include it.
TEST(IncludeScannerTest, AppendsOnlyNamesNotYetInTheList) {
    EXPECT_EQ(scan("#include \"b.h\"\n#include \"c.h\"\n", {"x", "b"}), (Names{"x", "b", "c"}));
}

TEST(IncludeScannerTest, FileThatCannotBeOpenedSaysSoOnStandardError) {
    PackageDirectory dir;
    // A file that does not exist, and a directory, which is not a file.
    for (const std::string& path : {dir.windowsPath() + "\\absent.h", dir.windowsPath()}) {
        Names includes{"kept"};
        testing::internal::CaptureStderr();
        scanIncludes(includes, path, "absent");
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "Package file could not be opened\n") << path;
        EXPECT_EQ(includes, Names{"kept"}) << path;
    }
}

TEST(IncludeScannerTest, LineGoesToTheStreamGiven) {
    PackageDirectory dir;
    Names includes{"kept"};
    std::ostringstream lines;
    testing::internal::CaptureStderr();
    scanIncludes(includes, dir.windowsPath() + "\\absent.h", "absent", lines);
    // Both places are checked: with a stream given, the line must appear there and must not be
    // copied to standard error.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(lines.str(), "Package file could not be opened\n");
    EXPECT_EQ(includes, Names{"kept"});
}

// One file alone: the names scanIncludes finds for it, or the reason it
// could not be opened, and never a line on standard error.
TEST(IncludeScannerTest, OneFileGivesItsNamesOrWhyItDidNotOpen) {
    PackageDirectory dir;
    // Four include lines give two names: b, then a. The package's own header and the second b are
    // dropped.
    dir.write("self.h", "#include \"b.h\"\n#include \"self.h\"\n#include <a.h>\n#include \"b.h\"\n");
    struct Expected {
        std::string file;
        Names names;
        std::error_code error;
    };
    for (const Expected& expected :
         {Expected{"\\self.h", {"b", "a"}, {}},
          Expected{"\\absent.h", {}, std::make_error_code(std::errc::no_such_file_or_directory)},
          Expected{"", {}, std::make_error_code(std::errc::is_a_directory)}}) {
        testing::internal::CaptureStderr();
        const FileIncludes found = scanFileIncludes(dir.windowsPath() + expected.file, "self");
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << expected.file;
        EXPECT_EQ(found.names, expected.names) << expected.file;
        // Error codes are equal only if their categories match too. make_error_code gives the
        // generic category, so the same number in the system category would not pass. For the file
        // that opens, the default error_code stands for success.
        EXPECT_EQ(found.openError, expected.error) << expected.file << ": " << found.openError.message();
    }
}

TEST(IncludeScannerTest, ReadableFileWritesNothingToStandardError) {
    testing::internal::CaptureStderr();
    scan("#include \"a.h\"\n");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

// Files far larger than any read block, with include lines at every offset
// from a block's end, so that lines and keywords straddle block boundaries.
TEST(IncludeScannerTest, LinesAcrossBlockBoundaries) {
    std::string content;
    Names expected;
    for (int i = 0; content.size() < std::size_t{3} * 1024 * 1024; ++i) {
        // The indent runs from 0 to 60 spaces and starts over, which keeps shifting the keyword
        // against any fixed block size. The number makes each name unique, so a lost or cut line
        // shows up as a difference in the list.
        content += std::string(static_cast<std::size_t>(i % 61), ' ') + "#include \"n" + std::to_string(i) + ".h\"\r\n";
        content += "int v" + std::to_string(i) + ";\n";
        expected.push_back("n" + std::to_string(i));
    }
    EXPECT_EQ(scan(content), expected);
}

TEST(IncludeScannerTest, LineLongerThanAnyBlock) {
    const std::string padding(std::size_t{1536} * 1024, 'x');
    // The keyword comes after 1.5 MiB of filler on its line, so a scanner that cut long lines
    // would miss "long". The names before and after it show that the neighbouring lines are still
    // told apart.
    EXPECT_EQ(scan("#include \"first.h\"\n" + padding + " #include \"long.h\"\n#include \"after.h\""),
              (Names{"first", "long", "after"}));
    // Here the name itself is 1.5 MiB long and must come back whole.
    EXPECT_EQ(scan("#include \"" + padding + ".h\""), Names{padding});
}

}  // namespace
