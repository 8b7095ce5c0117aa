// Scanning a tree written by the test: which files it takes, what each
// include resolves to along the search folders, and the input it survives.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "include_analysis/scan/TreeScan.h"
#include "tests/support/CaseName.h"
#include "tests/support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using analyze::Resolution;

// The pointer leads into scan.files, so the caller must keep the TreeScan alive while using it.
// Paths are compared byte for byte; null means the scan has no such file.
const analyze::ScannedFile* fileNamed(const analyze::TreeScan& scan, const std::string& path) {
    for (const analyze::ScannedFile& file : scan.files) {
        if (file.path == path)
            return &file;
    }
    return nullptr;
}

std::vector<std::string> pathsOf(const analyze::TreeScan& scan) {
    std::vector<std::string> paths;
    for (const analyze::ScannedFile& file : scan.files)
        paths.push_back(file.path);
    return paths;
}

// Each include of `path` as "LINE -> TARGET (kind)".
std::vector<std::string> includesOf(const analyze::TreeScan& scan, const std::string& path) {
    // Indexed by the numeric value of the resolution, so the texts must follow the order of its
    // enumerators.
    static const char* const kKinds[] = {"in tree", "external", "missing", "unresolved"};
    const analyze::ScannedFile* file = fileNamed(scan, path);
    // A file the scan lacks gives a text of its own, so it cannot pass for a file without
    // includes, which gives an empty list.
    if (file == nullptr)
        return {"no file " + path};
    std::vector<std::string> includes;
    for (const analyze::ResolvedInclude& include : file->includes) {
        includes.push_back(std::to_string(include.directive.line) + " -> " + include.target + " (" +
                           kKinds[static_cast<int>(include.resolution)] + ")");
    }
    return includes;
}

// A scan of `root` with no search folder, names compared byte for byte
// wherever the test runs.
analyze::TreeScanOptions optionsAt(std::string root) {
    analyze::TreeScanOptions options;
    options.root = std::move(root);
    options.ignoreCase = false;
    return options;
}

class TreeFixture : public ::testing::Test {
protected:
    // Scans with the options as they stand at the call, so a test writes its files and sets its
    // folders first, and may then change an option and scan the same tree again.
    analyze::TreeScan scan() const { return analyze::scanTree(options_); }
    std::string at(const std::string& relative) const { return (tree_.path() / relative).string(); }

    testsupport::TempDir tree_;
    // This reads tree_ and so must be declared after it: members are initialised in the order of
    // declaration, and with the two swapped tree_.path() would be called on an object not yet
    // built.
    analyze::TreeScanOptions options_ = optionsAt(tree_.path().string());
};

// Which of the folders src (the including file's), quote (-iquote), inc (-I)
// and sys (-isystem) hold x.h, and where an include of it from src/a.cpp
// leads.
struct SearchCase {
    const char* name;
    std::vector<std::string> holders;
    std::string include;
    std::string resolved;
};

// WithParamInterface instead of TestWithParam: the latter brings its own ::testing::Test, and with
// the one from TreeFixture there would be two.
class SearchOrderTest : public TreeFixture, public ::testing::WithParamInterface<SearchCase> {};

TEST_P(SearchOrderTest, FindsTheFirstFolderAsTheCompilerDoes) {
    tree_.write("src/a.cpp", "#include " + GetParam().include + "\n");
    for (const std::string& folder : GetParam().holders)
        tree_.write(folder + "/x.h", "");
    // The three folders are set in each case, also when no x.h was written there and so nothing
    // created them. The search has to pass over a folder that does not exist.
    options_.quoteDirs = {at("quote")};
    options_.includeDirs = {at("inc")};
    options_.systemDirs = {at("sys")};
    EXPECT_EQ(includesOf(scan(), "src/a.cpp"), std::vector<std::string>{"1 -> " + GetParam().resolved});
}

// A quoted name tries src, quote, inc and sys in that order; an angled one starts at inc, so with
// x.h in src and quote alone <x.h> is not found. Found nowhere, a quoted name is missing but an
// angled one external. The macro X_H stays unresolved although src/x.h exists.
INSTANTIATE_TEST_SUITE_P(
    Folders, SearchOrderTest,
    ::testing::Values(
        SearchCase{"QuotedInItsOwnFolderFirst", {"src", "quote", "inc", "sys"}, "\"x.h\"", "src/x.h (in tree)"},
        SearchCase{"QuotedThenQuoteFolders", {"quote", "inc", "sys"}, "\"x.h\"", "quote/x.h (in tree)"},
        SearchCase{"QuotedThenIncludeFolders", {"inc", "sys"}, "\"x.h\"", "inc/x.h (in tree)"},
        SearchCase{"QuotedThenSystemFolders", {"sys"}, "\"x.h\"", "sys/x.h (in tree)"},
        SearchCase{"QuotedFoundNowhereIsMissing", {}, "\"x.h\"", "x.h (missing)"},
        SearchCase{"AngledSkipsOwnAndQuoteFolders", {"src", "quote", "inc", "sys"}, "<x.h>", "inc/x.h (in tree)"},
        SearchCase{"AngledThenSystemFolders", {"src", "quote", "sys"}, "<x.h>", "sys/x.h (in tree)"},
        SearchCase{"AngledFoundNowhereIsExternal", {"src", "quote"}, "<x.h>", "x.h (external)"},
        SearchCase{"RelativeToTheOwnFolder", {"inc"}, "\"../inc/x.h\"", "inc/x.h (in tree)"},
        SearchCase{"MacroIsNeverGuessed", {"src"}, "X_H", "X_H (unresolved)"}),
    testsupport::caseName<SearchCase>);

// Above the root is outside the tree, whether names compare as on Windows
// (where ".." comes off the text) or not (where the folders climb).
TEST_F(TreeFixture, DotDotAboveTheRootLeavesTheTree) {
    const testsupport::TempDir outside;
    // The root moves to a folder below outside, so that its parent can hold files too. tree/x.h is
    // there as a trap: if ".." stopped at the root, ../x.h would find it instead of being missing.
    options_.root = (outside.path() / "tree").string();
    outside.write("tree/a.cpp", "#include \"../x.h\"\n#include \"../y.h\"\n");
    outside.write("tree/x.h", "");
    outside.write("tree/y.h", "");
    outside.write("y.h", "");
    // The scan gives real paths for files outside the tree, and the temporary folder may itself be
    // reached through a link, so the expected text needs the canonical form.
    const std::string outsideRoot = fs::canonical(outside.path()).generic_string();
    for (const bool ignoreCase : {false, true}) {
        options_.ignoreCase = ignoreCase;
        EXPECT_EQ(includesOf(scan(), "a.cpp"),
                  (std::vector<std::string>{"1 -> ../x.h (missing)", "2 -> " + outsideRoot + "/y.h (external)"}))
            << "ignoring case: " << ignoreCase;
    }
}

TEST_F(TreeFixture, IncludeNextGoesOnAfterTheFolderOfTheIncludingFile) {
    tree_.write("a.cpp", "#include <x.h>\n");
    tree_.write("first/x.h", "#include_next <x.h>\n");
    tree_.write("second/x.h", "#include_next <x.h>\n");
    // a.cpp finds first/x.h; from there the search goes on at second, and from second/x.h no
    // folder is left, so the name counts as external, just like a plain <x.h> found nowhere.
    options_.includeDirs = {at("first"), at("second")};
    const analyze::TreeScan result = scan();
    EXPECT_EQ(includesOf(result, "a.cpp"), std::vector<std::string>{"1 -> first/x.h (in tree)"});
    EXPECT_EQ(includesOf(result, "first/x.h"), std::vector<std::string>{"1 -> second/x.h (in tree)"});
    EXPECT_EQ(includesOf(result, "second/x.h"), std::vector<std::string>{"1 -> x.h (external)"});
}

// A folder named again is searched once, where it was first named: else
// #include_next would find the file it is in once more.
TEST_F(TreeFixture, AFolderNamedManyTimesIsSearchedOnce) {
    tree_.write("a.cpp", "#include <x.h>\n");
    tree_.write("first/x.h", "#include_next <x.h>\n");
    tree_.write("second/x.h", "");
    // first/ with its slash is the same folder as first, and the repeats among the system folders
    // count as well. What remains is first, then second, so from first/x.h the next hit is
    // second/x.h.
    options_.includeDirs = {at("first"), at("first/"), at("second")};
    options_.systemDirs = {at("first"), at("second")};
    const analyze::TreeScan result = scan();
    EXPECT_EQ(includesOf(result, "first/x.h"), std::vector<std::string>{"1 -> second/x.h (in tree)"});
    EXPECT_EQ(includesOf(result, "second/x.h"), std::vector<std::string>{});
}

TEST_F(TreeFixture, FilesOutsideTheRootAreExternalWithTheirPath) {
    const testsupport::TempDir outside;
    outside.write("lib/y.h", "");
    outside.write("z.h", "");
    tree_.write("a.cpp", "#include <y.h>\n#include \"" + (outside.path() / "z.h").generic_string() + "\"\n");
    options_.includeDirs = {(outside.path() / "lib").string()};
    const std::string outsideRoot = fs::canonical(outside.path()).generic_string();
    EXPECT_EQ(includesOf(scan(), "a.cpp"), (std::vector<std::string>{"1 -> " + outsideRoot + "/lib/y.h (external)",
                                                                     "2 -> " + outsideRoot + "/z.h (external)"}));
}

TEST_F(TreeFixture, TakesSourceFilesAndWhatTheyIncludeWhateverItsEnding) {
    for (const char* name :
         {"a.h", "b.hh", "c.hpp", "d.hxx", "e.h++", "f.inl", "g.ipp", "h.c", "i.cc", "j.cpp", "k.cxx", "l.c++"})
        tree_.write(std::string("sub/") + name, "");
    // table.def has none of the endings above and gets in because main.cpp includes it; its own
    // include is then resolved as well. notes.txt holds an include too, but no file names it, so
    // it stays out.
    tree_.write("main.cpp", "#include \"gen/table.def\"\n");
    tree_.write("gen/table.def", "#include \"../sub/a.h\"\n");
    tree_.write("notes.txt", "#include \"sub/a.h\"\n");
    tree_.write("Makefile", "");
    const analyze::TreeScan result = scan();
    EXPECT_EQ(pathsOf(result),
              (std::vector<std::string>{"gen/table.def", "main.cpp", "sub/a.h", "sub/b.hh", "sub/c.hpp", "sub/d.hxx",
                                        "sub/e.h++", "sub/f.inl", "sub/g.ipp", "sub/h.c", "sub/i.cc", "sub/j.cpp",
                                        "sub/k.cxx", "sub/l.c++"}));
    EXPECT_EQ(includesOf(result, "gen/table.def"), std::vector<std::string>{"1 -> sub/a.h (in tree)"});
}

// Files of other endings join the scan when an include reaches them; one
// reached by many includes at once is scanned once.
TEST_F(TreeFixture, AFileReachedManyTimesInOneWaveIsScannedOnce) {
    // t.inc is named four times by three files, and u.def turns up only once t.inc has been read,
    // so the scan needs a further round. t.inc and c.h include each other, which must not keep it
    // going for ever.
    tree_.write("a.cpp", "#include \"t.inc\"\n#include \"t.inc\"\n");
    tree_.write("b.cpp", "#include \"t.inc\"\n");
    tree_.write("c.h", "#include \"t.inc\"\n");
    tree_.write("t.inc", "#include \"u.def\"\n#include \"c.h\"\n");
    tree_.write("u.def", "#include \"c.h\"\n");
    const analyze::TreeScan result = scan();
    EXPECT_EQ(includesOf(result, "t.inc"), (std::vector<std::string>{"1 -> u.def (in tree)", "2 -> c.h (in tree)"}));
    EXPECT_EQ(includesOf(result, "u.def"), std::vector<std::string>{"1 -> c.h (in tree)"});
}

TEST_F(TreeFixture, IgnoringCaseFindsNamesWrittenOnWindows) {
    tree_.write("Sub/Foo.h", "");
    // The second name reaches the file with a single backslash, as the literal escapes it. When
    // case is ignored the backslash separates folders too, and both targets carry the spelling on
    // the disk, Sub/Foo.h. Otherwise neither is found and each target stays as written.
    tree_.write("a.cpp", "#include \"sub/foo.H\"\n#include \"SUB\\FOO.h\"\n");
    options_.ignoreCase = true;
    EXPECT_EQ(includesOf(scan(), "a.cpp"),
              (std::vector<std::string>{"1 -> Sub/Foo.h (in tree)", "2 -> Sub/Foo.h (in tree)"}));
    options_.ignoreCase = false;
    EXPECT_EQ(includesOf(scan(), "a.cpp"),
              (std::vector<std::string>{"1 -> sub/foo.H (missing)", "2 -> SUB\\FOO.h (missing)"}));
}

TEST_F(TreeFixture, AnIncludeNamingAFolderIsMissingAndSaysSo) {
    tree_.write("sub/x.h", "");
    tree_.write("a.cpp", "#include \"sub\"\n");
    const analyze::TreeScan result = scan();
    // Stopping here on a failure also protects the next line, which needs the file to be listed
    // and to have an include.
    ASSERT_EQ(includesOf(result, "a.cpp"), std::vector<std::string>{"1 -> sub (missing)"});
    EXPECT_TRUE(fileNamed(result, "a.cpp")->includes[0].namesFolder);
}

TEST_F(TreeFixture, KeepsEachIncludesLineAndForm) {
    tree_.write("a.cpp", "\n#if X\n#include_next \"a.h\"\n#endif\n");
    const analyze::TreeScan result = scan();
    ASSERT_EQ(fileNamed(result, "a.cpp")->includes.size(), 1U);
    const analyze::IncludeDirective& directive = fileNamed(result, "a.cpp")->includes[0].directive;
    EXPECT_EQ(directive.line, 3U);
    EXPECT_TRUE(directive.conditional);
    EXPECT_TRUE(directive.next);
}

// A NUL byte means the file is no text the scanner can read (UTF-16 has
// them too): it stays a node, and the scan says why it has no includes.
TEST_F(TreeFixture, ABinaryFileIsListedNotScanned) {
    // The length is given because a string built from the literal alone would end at the NUL: 15
    // bytes for the include line with its line feed and three more make 18. The include stands
    // before the NUL and is dropped all the same.
    tree_.write("blob.h", std::string("#include \"a.h\"\n\0\x01\x02", 18));
    tree_.write("a.h", "");
    const analyze::TreeScan result = scan();
    EXPECT_EQ(pathsOf(result), (std::vector<std::string>{"a.h", "blob.h"}));
    EXPECT_EQ(includesOf(result, "blob.h"), std::vector<std::string>{});
    ASSERT_EQ(result.notScanned.size(), 1U);
    EXPECT_EQ(result.notScanned[0].path, "blob.h");
    EXPECT_NE(result.notScanned[0].reason.find("binary"), std::string::npos);
}

TEST(TreeScanRootTest, AMissingRootIsBadInputNamingIt) {
    const testsupport::TempDir tree;
    const std::string root = (tree.path() / "absent").string();
    // A try block instead of EXPECT_THROW, because the message is checked as well. FAIL is reached
    // only if nothing was thrown; an exception of another type escapes, and gtest counts that as a
    // failure.
    try {
        analyze::scanTree(optionsAt(root));
        FAIL() << "no error";
    } catch (const analyze::BadInput& error) {
        EXPECT_NE(std::string(error.what()).find(root + ": "), std::string::npos) << error.what();
    }
}

TEST(TreeScanRootTest, AFileForARootIsBadInput) {
    const testsupport::TempDir tree;
    // This path exists, so a check for existence alone would not refuse it as a root.
    const std::string root = tree.write("a.h", "").string();
    EXPECT_THROW(analyze::scanTree(optionsAt(root)), analyze::BadInput);
}

#ifndef _WIN32

// Symlinks, modes and names that only a POSIX file system has.
class PosixTreeTest : public TreeFixture {};

TEST_F(PosixTreeTest, FollowsADirectorySymlinkOnceAndNeverLoops) {
    tree_.write("real/x.h", "");
    tree_.write("a.cpp", "#include \"link/x.h\"\n#include \"real/loop/link/x.h\"\n");
    fs::create_directory_symlink(tree_.path() / "real", tree_.path() / "link");
    // The target is relative to the folder holding the link, so real/loop leads back to the root,
    // and real/loop/link/x.h comes out at real/x.h.
    fs::create_directory_symlink("..", tree_.path() / "real" / "loop");
    // If the walk followed this link, the listing would run over the whole disk instead of ending
    // with two files.
    fs::create_directory_symlink("/", tree_.path() / "real" / "everything");
    const analyze::TreeScan result = scan();
    EXPECT_EQ(pathsOf(result), (std::vector<std::string>{"a.cpp", "real/x.h"}));
    EXPECT_EQ(includesOf(result, "a.cpp"),
              (std::vector<std::string>{"1 -> real/x.h (in tree)", "2 -> real/x.h (in tree)"}));
}

// As the system opens a name: ".." after a link goes up from where the link
// leads, and a folder before ".." must be there.
TEST_F(PosixTreeTest, DotDotClimbsThroughTheFoldersOnTheDisk) {
    tree_.write("src/m.cpp", "#include \"inc/../common/c.h\"\n#include \"sub/../m.h\"\n#include \"common/../m.h\"\n");
    tree_.write("src/m.h", "");
    tree_.write("src/common/c.h", "");
    tree_.write("vendor/pkg/include/p.h", "");
    tree_.write("vendor/pkg/common/c.h", "");
    // inc leads to vendor/pkg/include, so inc/.. is vendor/pkg and the first include ends at
    // vendor/pkg/common/c.h; taking ".." off the text would give src/common/c.h, which exists to
    // show that mistake. sub does not exist, so sub/../m.h is missing although src/m.h is there,
    // while common exists and common/../m.h finds it.
    fs::create_directory_symlink("../vendor/pkg/include", tree_.path() / "src" / "inc");
    EXPECT_EQ(includesOf(scan(), "src/m.cpp"),
              (std::vector<std::string>{"1 -> vendor/pkg/common/c.h (in tree)", "2 -> sub/../m.h (missing)",
                                        "3 -> src/m.h (in tree)"}));
}

TEST_F(PosixTreeTest, AnUnreadableFileIsNamedWithTheReasonAndTheRestIsScanned) {
    const fs::path locked = tree_.write("locked.h", "#include \"a.h\"\n");
    tree_.write("a.h", "");
    tree_.write("b.cpp", "#include \"a.h\"\n");
    fs::permissions(locked, fs::perms::none);
    // Some users, root above all, can read a file whatever its mode, and then there is nothing
    // unreadable to report.
    if (std::ifstream(locked).good())
        GTEST_SKIP() << "this user reads every file";
    const analyze::TreeScan result = scan();
    ASSERT_EQ(result.unreadable.size(), 1U);
    EXPECT_EQ(result.unreadable[0].path, "locked.h");
    // The expected text is built from the error code, so it follows the system's own wording.
    EXPECT_EQ(result.unreadable[0].reason, std::error_code(EACCES, std::generic_category()).message());
    EXPECT_EQ(includesOf(result, "b.cpp"), std::vector<std::string>{"1 -> a.h (in tree)"});
}

// Reading /proc/self/mem from its start fails for every user, root too.
TEST_F(PosixTreeTest, AFileWhoseReadFailsIsNamedWithTheReasonAndTheRestIsScanned) {
    if (!fs::exists("/proc/self/mem"))
        GTEST_SKIP() << "no /proc here";
    // The link has a source file's ending, so the scan takes it. Here it is the read that fails,
    // with EIO, and not the permission check of the test before. The file is reported under the
    // link's name.
    fs::create_symlink("/proc/self/mem", tree_.path() / "memory.h");
    tree_.write("a.h", "");
    tree_.write("b.cpp", "#include \"a.h\"\n");
    const analyze::TreeScan result = scan();
    ASSERT_EQ(result.unreadable.size(), 1U);
    EXPECT_EQ(result.unreadable[0].path, "memory.h");
    EXPECT_EQ(result.unreadable[0].reason, std::error_code(EIO, std::generic_category()).message());
    EXPECT_EQ(includesOf(result, "b.cpp"), std::vector<std::string>{"1 -> a.h (in tree)"});
}

TEST_F(PosixTreeTest, AnUnreadableFolderIsNamedAndTheRestIsScanned) {
    tree_.write("closed/x.h", "");
    tree_.write("a.cpp", "");
    fs::permissions(tree_.path() / "closed", fs::perms::none);
    const analyze::TreeScan result = scan();
    // The mode is put back before any check, because a skip or a failed ASSERT leaves the test at
    // once, and a folder still closed could not be emptied afterwards.
    fs::permissions(tree_.path() / "closed", fs::perms::owner_all);
    if (result.unreadable.empty())
        GTEST_SKIP() << "this user reads every folder";
    ASSERT_EQ(result.unreadable.size(), 1U);
    EXPECT_EQ(result.unreadable[0].path, "closed");
    EXPECT_EQ(pathsOf(result), std::vector<std::string>{"a.cpp"});
}

TEST_F(PosixTreeTest, NamesWithALineFeedOrBytesThatAreNotUtf8AreKeptAsBytes) {
    for (const char* name : {"line\nfeed.h", "latin\xe9.h", "\xff\xfe.h"})
        tree_.write(name, "");
    tree_.write("a.cpp", "#include \"latin\xe9.h\"\n#include <\xff\xfe.h>\n");
    // The root itself serves as a search folder here, as the angled include does not look in the
    // folder of a.cpp.
    options_.includeDirs = {tree_.path().string()};
    const analyze::TreeScan result = scan();
    // The order is that of unsigned bytes: latin comes before line, and the name starting with
    // 0xff after all the letters.
    EXPECT_EQ(pathsOf(result), (std::vector<std::string>{"a.cpp", "latin\xe9.h", "line\nfeed.h", "\xff\xfe.h"}));
    EXPECT_EQ(includesOf(result, "a.cpp"),
              (std::vector<std::string>{"1 -> latin\xe9.h (in tree)", "2 -> \xff\xfe.h (in tree)"}));
}

#endif

}  // namespace
