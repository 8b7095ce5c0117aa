// The paths the walks look files up by: joined and made normal from the
// root on, which on Windows is a drive or a share as well as '/', and cl's
// names found in any case, named as the disk spells them.

#include <gtest/gtest.h>

#include <string>

#include "include_analysis/preprocessor/SourceFiles.h"
#include "tests/support/TempDir.h"

namespace preprocessor {
namespace {

struct PathCase {
    const char* base;
    const char* path;
    const char* normal;
    const char* folder;  // the normal path's folder part
};

const PathCase kPathCases[] = {
    {"/", "a.h", "/a.h", "/"},
    {"/src", "sub/../b.h", "/src/b.h", "/src"},
    {"/src/", "./c.h", "/src/c.h", "/src"},
    {"/src", "../../../d.h", "/d.h", "/"},
    {"/src", "/abs//e.h", "/abs/e.h", "/abs"},
#ifdef _WIN32
    {"C:/src", "a.h", "C:/src/a.h", "C:/src"},
    {"C:/", "a.h", "C:/a.h", "C:/"},
    {"C:/src", "../../a.h", "C:/a.h", "C:/"},
    {"/", "Z:/tree/x.h", "Z:/tree/x.h", "Z:/tree"},
    {"C:/src", "//server/share/inc/../x.h", "//server/share/x.h", "//server/share/"},
    {"//server/share/inc", "y.h", "//server/share/inc/y.h", "//server/share/inc"},
#else
    {"/", "C:/tree/x.h", "/C:/tree/x.h", "/C:/tree"},
    {"/src", "//server/x.h", "/server/x.h", "/server"},
#endif
};

TEST(SourcePathsTest, AreJoinedAndMadeNormalFromTheirRoot) {
    for (const PathCase& c : kPathCases) {
        const std::string normal = normalPath(c.base, c.path);
        EXPECT_EQ(normal, c.normal) << c.base << " + " << c.path;
        EXPECT_EQ(folderPart(normal), c.folder) << normal;
        EXPECT_TRUE(isAbsolutePath(normal)) << normal;
    }
    EXPECT_FALSE(isAbsolutePath("sub/a.h"));
    EXPECT_FALSE(isAbsolutePath(""));
}

// Found in any case, named as the disk spells each part; none where no
// name in the folder differs only in case.
TEST(SourcePathsTest, NamesFoundInAnyCaseAsTheDiskSpellsThem) {
    const testsupport::TempDir dir;
    dir.write("Inc/Sub/Deep.h", "#pragma once\n");
    const std::string root = normalPath("/", dir.path().generic_string());
    SourceFiles files;
    const SourceFile* found = files.findIgnoringCase(normalPath(root, "inc/SUB/deep.H"));
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->path(), root + "/Inc/Sub/Deep.h");
    EXPECT_EQ(files.findIgnoringCase(root + "/Inc/Sub/Deep.h"), found);
    EXPECT_EQ(files.findIgnoringCase(normalPath(root, "inc/other/deep.h")), nullptr);
    EXPECT_EQ(files.findIgnoringCase(normalPath(root, "inc/sub/deeper.h")), nullptr);
}

}  // namespace
}  // namespace preprocessor
