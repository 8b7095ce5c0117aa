// Compile databases: the search folders each compilation gives, the files
// that use them, and the databases that cannot be used.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "include_analysis/scan/CompileCommands.h"
#include "include_analysis/scan/TreeScan.h"
#include "tests/support/CaseName.h"
#include "tests/support/TempDir.h"

namespace {

namespace fs = std::filesystem;

struct SplitCase {
    const char* name;
    std::string command;
    std::vector<std::string> arguments;
};

class SplitCommandTest : public ::testing::TestWithParam<SplitCase> {};

// splitCommand gives an optional, so this comparison also fails if the command is rejected.
TEST_P(SplitCommandTest, SplitsAsAShellDoes) {
    EXPECT_EQ(analyze::splitCommand(GetParam().command), GetParam().arguments);
}

// Single quotes keep a backslash as it is. Double quotes drop it before a quote but keep it before
// a 't'. Parts with no blank between them are one argument: -I, then "a b", then '/c', then d give
// "-Ia b/cd". Empty quotes still make an argument, an empty one.
INSTANTIATE_TEST_SUITE_P(
    Commands, SplitCommandTest,
    ::testing::Values(SplitCase{"Blanks", "  g++\t-c  a.cpp \n", {"g++", "-c", "a.cpp"}},
                      SplitCase{"SingleQuotes", "g++ '-Ia b' 'x\\y'", {"g++", "-Ia b", "x\\y"}},
                      SplitCase{"DoubleQuotes", "g++ \"-Ia b\" \"q\\\"r\" \"s\\t\"", {"g++", "-Ia b", "q\"r", "s\\t"}},
                      SplitCase{"Backslashes", "g++ -Ia\\ b c\\\\d", {"g++", "-Ia b", "c\\d"}},
                      SplitCase{"QuotedPartsJoin", "-I\"a b\"'/c'd", {"-Ia b/cd"}},
                      SplitCase{"EmptyQuotes", "g++ '' \"\"", {"g++", "", ""}}),
    testsupport::caseName<SplitCase>);

// A shell would wait for the rest of the line: no command yet.
TEST(SplitCommandTest, AnUnclosedQuoteIsNoCommand) {
    // In the third command the last quote is escaped, so it belongs to the text and the quote
    // before "a" stays open.
    for (const char* command : {"g++ '-Ia b", "g++ \"-Ia b", "g++ \"a\\\"", "'"})
        EXPECT_EQ(analyze::splitCommand(command), std::nullopt) << command;
}

// The folders as "quote: ... | include: ... | system: ... | forced: ...",
// relative to `base` where they are below it.
std::string described(const analyze::SearchFolders& folders, const fs::path& base = "/w") {
    // Works on the text of the paths alone, so the folders need not exist. Each path brings its
    // own leading blank, so an empty list leaves just "quote:" with nothing after it.
    const auto list = [&](const std::vector<fs::path>& paths) {
        std::string text;
        for (const fs::path& path : paths)
            text += " " + path.lexically_relative(base).generic_string();
        return text;
    };
    std::string forced;
    for (const analyze::ForcedInclude& include : folders.forced)
        forced += " " + include.written;
    // Forced includes are shown as written on the command line, since they are names still to be
    // searched for and not folders.
    return "quote:" + list(folders.quote) + " | include:" + list(folders.include) +
           " | system:" + list(folders.system) + " | forced:" + forced;
}

struct FoldersCase {
    const char* name;
    std::vector<std::string> arguments;
    std::string folders;
};

class SearchFoldersTest : public ::testing::TestWithParam<FoldersCase> {};

TEST_P(SearchFoldersTest, TakesEachOptionJoinedOrSeparate) {
    // The second argument is the working folder that relative options start from. It equals the
    // default base of described, so "-Ia" becomes /w/a and is shown as "a".
    EXPECT_EQ(described(analyze::searchFoldersOf(GetParam().arguments, "/w")), GetParam().folders);
}

// From /w, "../up" is /up and shows as "../up", "./here/." is reduced to "here", and /abs shows as
// "../abs". Some options only begin like a known one: -isysroot is no -isystem, and -include-pch
// must not be read as a forced include of "-pch". A final -I without a value is dropped and causes
// no error.
INSTANTIATE_TEST_SUITE_P(
    Arguments, SearchFoldersTest,
    ::testing::Values(
        FoldersCase{"Joined",
                    {"g++", "-Ia", "-iquoteq", "-isystems", "-includef.h", "-c", "x.cpp"},
                    "quote: q | include: a | system: s | forced: f.h"},
        FoldersCase{"Separate",
                    {"g++", "-I", "a", "-iquote", "q", "-isystem", "s", "-include", "f.h"},
                    "quote: q | include: a | system: s | forced: f.h"},
        FoldersCase{"InCommandLineOrder", {"-Ib", "-I", "a", "-Ic"}, "quote: | include: b a c | system: | forced:"},
        FoldersCase{"RelativeToTheDirectory",
                    {"-I../up", "-I./here/.", "-I/abs"},
                    "quote: | include: ../up here ../abs | system: | forced:"},
        FoldersCase{"OtherOptionsAreNotFolders",
                    {"-isysroot", "/r", "-include-pch", "p.pch", "-imacros", "m.h", "-o"},
                    "quote: | include: | system: | forced:"},
        FoldersCase{"ValueMissingAtTheEnd", {"g++", "-I"}, "quote: | include: | system: | forced:"}),
    testsupport::caseName<FoldersCase>);

// Each test gets a new fixture object and with it a tree of its own. A test writes its files and a
// database into the tree, scans it and compares the targets the includes resolved to.
class CompileDatabaseTest : public ::testing::Test {
protected:
    // Forward slashes let the path be pasted into a JSON string as it is; backslashes would be
    // read there as escapes.
    std::string at(const std::string& relative) const { return (tree_.path() / relative).generic_string(); }
    analyze::TreeScan scan() const {
        // The first field is the root to scan and the fifth the compile database. The root is
        // given for both, and a folder stands for the compile_commands.json in it.
        return analyze::scanTree({tree_.path().string(), {}, {}, {}, tree_.path().string(), false, {}, {}, false});
    }
    // The targets of the includes of `path`.
    std::vector<std::string> targetsOf(const analyze::TreeScan& scan, const std::string& path) const {
        // An entry is "line target", such as "1 one/x.h", in the order the scan gives. A path that
        // was not scanned gives an empty list, so a wrong path fails the comparison.
        std::vector<std::string> targets;
        for (const analyze::ScannedFile& file : scan.files) {
            for (const analyze::ResolvedInclude& include : file.includes) {
                if (file.path == path)
                    targets.push_back(std::to_string(include.directive.line) + " " + include.target);
            }
        }
        return targets;
    }

    testsupport::TempDir tree_;
};

TEST_F(CompileDatabaseTest, EachFileSearchesTheFoldersOfItsCompilation) {
    // The same header stands in three folders, so the target alone tells which folder was searched
    // first.
    for (const char* folder : {"one", "two", "common"})
        tree_.write(std::string(folder) + "/x.h", "");
    tree_.write("src/a.cpp", "#include <x.h>\n");
    tree_.write("src/b.cpp", "#include <x.h>\n");
    tree_.write("src/c.h", "#include <x.h>\n");
    tree_.write("other/d.h", "#include <x.h>\n");
    // The entries differ in form on purpose: a relative file with "arguments", an absolute file
    // with a "command", and -I both joined and separate. "../two" starts from build, which the
    // test never creates, so the path must be worked out without looking the folder up.
    tree_.write("compile_commands.json", R"([
        {"directory": ")" + at("src") + R"(", "file": "a.cpp", "arguments": ["g++", "-I../one", "-c", "a.cpp"]},
        {"directory": ")" + at("build") + R"(", "file": ")" +
                                             at("src/b.cpp") + R"(",
         "command": "g++ -I ../two -c ../src/b.cpp"},
        {"directory": ")" + at("lib") + R"(", "file": "lib.cpp", "command": "g++ -isystem../common -c lib.cpp"}
    ])");
    const analyze::TreeScan result = scan();
    EXPECT_EQ(targetsOf(result, "src/a.cpp"), std::vector<std::string>{"1 one/x.h"});
    EXPECT_EQ(targetsOf(result, "src/b.cpp"), std::vector<std::string>{"1 two/x.h"});
    // Not in the database: the folders of the compilations in its folder.
    EXPECT_EQ(targetsOf(result, "src/c.h"), std::vector<std::string>{"1 one/x.h"});
    // No compilation in its folder: the folders of all of them.
    EXPECT_EQ(targetsOf(result, "other/d.h"), std::vector<std::string>{"1 one/x.h"});
}

TEST_F(CompileDatabaseTest, AnIncludeForcedOnTheCommandLineComesFirst) {
    tree_.write("src/a.cpp", "#include \"a.h\"\n");
    tree_.write("src/a.h", "");
    tree_.write("build/config.h", "");
    tree_.write("compile_commands.json", R"([{"directory": ")" + at("build") +
                                             R"(", "file": "../src/a.cpp", "arguments": ["g++", "-include",
                                             "config.h", "-includeabsent.h", "a.cpp"]}])");
    EXPECT_EQ(targetsOf(scan(), "src/a.cpp"),
              (std::vector<std::string>{"0 build/config.h", "0 absent.h", "1 src/a.h"}));
}

// A header with no entry of its own searches the folders of the entries in
// its folder, not those of every entry.
TEST_F(CompileDatabaseTest, AHeaderSearchesTheFoldersOfItsFoldersEntries) {
    for (const char* folder : {"one", "two"})
        tree_.write(std::string(folder) + "/x.h", "");
    // The sources are empty but must exist, because an entry whose file is gone is left out.
    tree_.write("other/o.cpp", "");
    tree_.write("src/a.cpp", "");
    tree_.write("src/c.h", "#include <x.h>\n");
    tree_.write("lonely/d.h", "#include <x.h>\n");
    // The entry of "other" comes first. If src/c.h searched the folders of every entry in turn, it
    // would find two/x.h; it has to find one/x.h. lonely/d.h has no entry beside it, takes them
    // all in order and does find two/x.h.
    tree_.write("compile_commands.json", R"([
        {"directory": ")" + at("other") + R"(", "file": "o.cpp", "arguments": ["g++", "-I../two"]},
        {"directory": ")" + at("src") + R"(", "file": "a.cpp", "arguments": ["g++", "-I../one"]}
    ])");
    const analyze::TreeScan result = scan();
    EXPECT_EQ(targetsOf(result, "src/c.h"), std::vector<std::string>{"1 one/x.h"});
    EXPECT_EQ(targetsOf(result, "lonely/d.h"), std::vector<std::string>{"1 two/x.h"});
}

TEST_F(CompileDatabaseTest, AFolderAnEntryNamesManyTimesIsSearchedOnce) {
    // #include_next goes on with the folder after the one that holds the current file. If "first"
    // were in the list again, the header could find itself there and never reach second/x.h.
    tree_.write("first/x.h", "#include_next <x.h>\n");
    tree_.write("second/x.h", "");
    tree_.write("compile_commands.json", R"([{"directory": ")" + at("src") + R"(", "file": "../first/x.h",
        "arguments": ["g++", "-I../first", "-I", "../first", "-I../second", "-isystem", "../first"]}])");
    EXPECT_EQ(targetsOf(scan(), "first/x.h"), std::vector<std::string>{"1 second/x.h"});
}

TEST_F(CompileDatabaseTest, ArgumentsWinOverACommand) {
    for (const char* folder : {"one", "two"})
        tree_.write(std::string(folder) + "/x.h", "");
    tree_.write("src/a.cpp", "#include <x.h>\n");
    // The two forms name different folders, so the target shows which one was read.
    tree_.write("compile_commands.json", R"([{"directory": ")" + at("src") +
                                             R"(", "file": "a.cpp", "arguments": ["g++", "-I../one"],
                                             "command": "g++ -I../two"}])");
    EXPECT_EQ(targetsOf(scan(), "src/a.cpp"), std::vector<std::string>{"1 one/x.h"});
}

// An entry of cl or clang-cl is read as Windows reads it: its command split
// by Windows's rules, its options and paths those of cl, and the names its
// includes make compared without regard to case, with '\' separating
// folders; an entry of another compiler keeps the POSIX rules.
TEST_F(CompileDatabaseTest, AnEntryOfClIsReadAsWindowsReadsIt) {
    tree_.write("inc/sub/x.h", "");
    tree_.write("with space/Y.h", "");
    tree_.write("lib/z/w.h", "");
    // Both sources get the same text, so a difference in their targets can come only from their
    // entries. The third name is z\w.h once C++ has read the literal.
    const std::string includes = "#include <x.h>\n#include \"y.h\"\n#include \"z\\w.h\"\n";
    tree_.write("src/a.cpp", includes);
    tree_.write("src/b.cpp", includes);
    // No entry of its own: it searches as the entries of its folder, one of
    // which is cl's.
    tree_.write("src/c.h", "#include \"Y.H\"\n");
    // JSON halves the doubled backslashes, so the command holds -I..\inc\sub. Split by POSIX rules
    // it would lose them and become -I..incsub; Windows keeps a backslash that does not stand
    // before a quote.
    tree_.write("compile_commands.json", R"([
        {"directory": ")" + at("build") + R"(", "file": "..\\src\\a.cpp",
         "command": "cl.exe /nologo -I..\\inc\\sub /I \"..\\with space\" /I..\\lib -c ..\\src\\a.cpp"},
        {"directory": ")" + at("build") + R"(", "file": "../src/b.cpp",
         "arguments": ["g++", "-I../inc/sub", "-I../with space", "-I../lib", "-c", "../src/b.cpp"]}
    ])");
    const analyze::TreeScan result = scan();
    // The targets have the spelling of the files on disk, "Y.h" and "z/w.h", not that of the
    // directives.
    EXPECT_EQ(targetsOf(result, "src/a.cpp"),
              (std::vector<std::string>{"1 inc/sub/x.h", "2 with space/Y.h", "3 lib/z/w.h"}));
    // Under g++ the case must match and a backslash is part of the name, so the last two includes
    // stay unresolved and appear as written.
    EXPECT_EQ(targetsOf(result, "src/b.cpp"), (std::vector<std::string>{"1 inc/sub/x.h", "2 y.h", "3 z\\w.h"}));
    EXPECT_EQ(targetsOf(result, "src/c.h"), std::vector<std::string>{"1 with space/Y.h"});
}

// Its working folder, file and folders are found as Windows finds them,
// whatever their case; a forced include is looked for in the working folder
// first, as clang-cl does.
TEST_F(CompileDatabaseTest, AnEntryOfClNamesItsPathsInAnyCase) {
    tree_.write("inc/x.h", "");
    tree_.write("build/prelude.h", "");
    // A second prelude.h beside the source makes the order of the search visible: the one in the
    // working folder has to win.
    tree_.write("src/prelude.h", "");
    tree_.write("src/a.cpp", "#include <X.h>\n");
    // The compiler is known by its file name alone, in any case and behind a folder. BUILD, SRC,
    // A.CPP and INC have to match folders and files written in lower case, and /FI takes its name
    // joined.
    tree_.write("compile_commands.json", R"([{"directory": ")" + at("BUILD") +
                                             R"(", "file": "..\\SRC\\A.CPP",
        "arguments": ["C:\\LLVM\\bin\\Clang-Cl.EXE", "/I..\\INC", "/FIPrelude.h", "-c", "..\\src\\a.cpp"]}])");
    EXPECT_EQ(targetsOf(scan(), "src/a.cpp"), (std::vector<std::string>{"0 build/prelude.h", "1 inc/x.h"}));
}

// Where the analysis runs changes nothing: a relative "directory" is the
// database's folder's.
TEST_F(CompileDatabaseTest, ARelativeDirectoryIsTakenFromTheDatabasesFolder) {
    tree_.write("one/x.h", "");
    tree_.write("src/a.cpp", "#include <x.h>\n");
    // "../src" starts from build, the folder of the database, and "../one" then starts from src.
    // That leads to one/x.h in the tree.
    tree_.write("build/compile_commands.json",
                R"([{"directory": "../src", "file": "a.cpp", "arguments": ["g++", "-I../one"]}])");
    const testsupport::TempDir elsewhere;
    elsewhere.write("src/a.cpp", "");
    // Declared after elsewhere and so destroyed before it: the working folder is given up before
    // the folder itself goes away.
    const testsupport::ScopedWorkingDirectory inElsewhere(elsewhere.path());
    // scan() is of no use here, as it looks for the database in the root and this one lies in
    // build.
    const analyze::TreeScan result =
        analyze::scanTree({tree_.path().string(), {}, {}, {}, at("build"), false, {}, {}, false});
    EXPECT_EQ(targetsOf(result, "src/a.cpp"), std::vector<std::string>{"1 one/x.h"});
}

TEST_F(CompileDatabaseTest, EachEntryLeftOutIsNamedWithWhy) {
    tree_.write("src/a.cpp", "");
    // Only the first of the eight entries can be used; it also keeps the read from ending in the
    // error for a database with no usable entry. The others each lack one thing: the file is gone,
    // is a folder, has no command, has a number among its arguments, has no directory, has no
    // file, or the entry is no object.
    const std::string database = tree_
                                     .write("compile_commands.json", R"([
        {"directory": ")" + at("src") + R"(", "file": "a.cpp", "command": "g++"},
        {"directory": ")" + at("src") + R"(", "file": "gone.cpp", "command": "g++"},
        {"directory": ")" + at("") + R"(", "file": "src", "command": "g++"},
        {"directory": "src", "file": "a.cpp"},
        {"directory": "src", "file": "a.cpp", "arguments": ["g++", 1]},
        {"file": "b.cpp", "command": "g++"},
        {"directory": "src", "command": "g++"},
        7
    ])")
                                     .generic_string();
    std::vector<std::string> notices;
    analyze::readCompileCommands(database, [&](const std::string& line) { notices.push_back(line); });
    const std::string entry = database + ": entry ";
    // An entry is named by its file where it has one, otherwise by its position counted from 1, so
    // the bare 7 in the list is entry 8. b.cpp stays relative because without a "directory" there
    // is nothing to join it to. The reason for gone.cpp is the system's own text, so it is asked
    // for and not spelled out.
    EXPECT_EQ(notices, (std::vector<std::string>{
                           entry + "for " + at("src/gone.cpp") +
                               " left out: " + std::error_code(ENOENT, std::generic_category()).message(),
                           entry + "for " + at("src") + " left out: not a file",
                           entry + "for " + at("src/a.cpp") + " left out: no \"arguments\" or \"command\"",
                           entry + "for " + at("src/a.cpp") + " left out: \"arguments\" holds what is no string",
                           entry + "for b.cpp left out: no \"directory\"",
                           entry + "7 left out: no \"file\"",
                           entry + "8 left out: not an object",
                       }));
}

// Where a database cannot be used, the error names the file and the cause.
struct BadDatabaseCase {
    // content is the whole text of the database, and cause is a part that the error's message must
    // contain.
    const char* name;
    std::string content;
    std::string cause;
};

class BadCompileDatabaseTest : public ::testing::TestWithParam<BadDatabaseCase> {};

TEST_P(BadCompileDatabaseTest, IsBadInputNamingTheFileAndTheCause) {
    const testsupport::TempDir tree;
    const std::string database = tree.write("compile_commands.json", GetParam().content).generic_string();
    try {
        analyze::scanTree({tree.path().string(), {}, {}, {}, database, false, {}, {}, false});
        // Reached only if the scan throws nothing. Another type of exception is not caught here,
        // and GoogleTest reports it as a failure.
        FAIL() << "no error";
    } catch (const analyze::BadInput& error) {
        const std::string message = error.what();
        // The message must begin with the path and ": ", hence the two extra characters in the
        // compared length.
        EXPECT_EQ(message.compare(0, database.size() + 2, database + ": "), 0) << message;
        EXPECT_NE(message.find(GetParam().cause), std::string::npos) << message;
    }
}

// The third line has three blanks before "oops", so the error is at column 4. In the last case
// each of the five entries is faulty in its own way; one alone would just be left out, but with
// none remaining the database is an error.
INSTANTIATE_TEST_SUITE_P(
    Databases, BadCompileDatabaseTest,
    ::testing::Values(BadDatabaseCase{"NotJson", "[\n  {\"directory\": \"/\",\n   oops}\n]", "not JSON"},
                      BadDatabaseCase{"SyntaxErrorPosition", "[\n  {\"directory\": \"/\",\n   oops}\n]",
                                      "line 3, column 4"},
                      BadDatabaseCase{"Empty", "", "not JSON"},
                      BadDatabaseCase{"NotAnArray", "{\"directory\": \"/\"}", "not an array"},
                      BadDatabaseCase{"NoEntries", "[]", "no usable entry"},
                      BadDatabaseCase{"EntriesLackingWhatTheyNeed",
                                      R"([{"file": "a.cpp", "command": "g++"}, {"directory": "/", "command": "g++"},
                            {"directory": "/", "file": "a.cpp"}, {"directory": "/", "file": "a.cpp",
                            "arguments": ["g++", 1]}, 7])",
                                      "no usable entry"}),
    testsupport::caseName<BadDatabaseCase>);

TEST(CompileDatabaseFileTest, AMissingDatabaseIsBadInputWithTheSystemsReason) {
    const testsupport::TempDir tree;
    const std::string database = (tree.path() / "absent.json").generic_string();
    try {
        // Called without the function that takes notices, which is optional. A file that cannot be
        // opened is thrown as an error and is no notice.
        analyze::readCompileCommands(database);
        FAIL() << "no error";
    } catch (const analyze::BadInput& error) {
        EXPECT_EQ(std::string(error.what()),
                  database + ": " + std::error_code(ENOENT, std::generic_category()).message());
    }
}

TEST(CompileDatabaseFileTest, AFolderMeansItsCompileCommandsJson) {
    const testsupport::TempDir tree;
    tree.write("a.cpp", "");
    // ".." from build is the root of the tree, so a.cpp is found there and -Ia means the folder
    // "a" below the root. The test compares relative to that root.
    tree.write("build/compile_commands.json", R"([{"directory": "..", "file": "a.cpp", "command": "g++ -Ia"}])");
    const std::vector<analyze::CompileEntry> entries = analyze::readCompileCommands((tree.path() / "build").string());
    ASSERT_EQ(entries.size(), 1U);
    EXPECT_EQ(described(entries[0].folders, tree.path()), "quote: | include: a | system: | forced:");
}

// An entry with no command at all is left out with a notice, but a command that cannot be split
// stops the read. The entry is named by its full path, worked out from "." in the database's
// folder, so it has to equal the path that write returned.
TEST(CompileDatabaseFileTest, AnUnclosedQuoteInACommandIsBadInputNamingTheEntry) {
    const testsupport::TempDir tree;
    const std::string source = tree.write("a.cpp", "").generic_string();
    const std::string database =
        tree.write("compile_commands.json", R"([{"directory": ".", "file": "a.cpp", "command": "g++ \"-Ia b"}])")
            .generic_string();
    try {
        analyze::readCompileCommands(database);
        FAIL() << "no error";
    } catch (const analyze::BadInput& error) {
        EXPECT_EQ(std::string(error.what()),
                  database + ": entry for " + source + ": \"command\" cannot be split: a quote is not closed");
    }
}

}  // namespace
