// The test input file as the generator of the built plug-in reads it.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/HardInputs.h"
#include "tests/support/LoadedSuite.h"
#include "tests/support/TempDir.h"

namespace {

using Lines = std::vector<std::string>;

// Googletest builds a new fixture for each test, so both lists start empty there. Within one test
// they keep what earlier calls added.
class GeneratorTest : public ::testing::Test {
protected:
    // A failed ASSERT_NE leaves only this helper, so the calling test goes on and compares lists
    // that nothing was added to.
    void generate(const std::string& path) {
        const auto generator = suite.createGenerator();
        ASSERT_NE(generator, nullptr);
        generator->generate(inputs, anticipated, path);
    }

    testsupport::LoadedSuite suite;
    testsupport::TempDir dir;
    Lines inputs;
    Lines anticipated;
};

struct FileCase {
    const char* name;
    std::string content;
    Lines inputs;
    Lines anticipated;
};

TEST_F(GeneratorTest, SplitsTheFileIntoInputsAndAnticipatedOutputs) {
    // Lines go alternately to the two lists: "x\ny\nz\n@\n" gives inputs x and z but only y as
    // anticipated, so the lists may differ in length. A line ends the data only if it is exactly
    // "@" once its line end is gone; "@ " and "@@" are data.
    const FileCase cases[] = {
        {"terminator only", "@\n", {}, {}},
        {"empty file", "", {}, {}},
        {"empty anticipated output", "x\n\n@\n", {"x"}, {""}},
        {"no terminator, no final line feed", "x\ny", {"x"}, {"y"}},
        {"odd number of data lines", "x\ny\nz\n@\n", {"x", "z"}, {"y"}},
        {"@ with more is data", "@ \n@@\n@\n", {"@ "}, {"@@"}},
        {"nothing after the terminator", "x\ny\n@\nq\nr\n@\ns\n", {"x"}, {"y"}},
        {"CR LF line ends", "x\r\ny\r\n@\r\nq\r\n", {"x"}, {"y"}},
        {"spaces and lone CR kept", " a \n b\rc \n@", {" a "}, {" b\rc "}},
    };
    for (const auto& c : cases) {
        // The generator appends, so without clearing, each case would also see the lines of the
        // cases before it.
        inputs.clear();
        anticipated.clear();
        generate(dir.write("TestInputs.txt", c.content).string());
        EXPECT_EQ(inputs, c.inputs) << c.name;
        EXPECT_EQ(anticipated, c.anticipated) << c.name;
    }
}

TEST_F(GeneratorTest, AppendsAfterEntriesTheListsAlreadyHold) {
    inputs = {"old input"};
    // The lists start with different lengths, which shows that each grows at its own end and is
    // not first brought level with the other.
    anticipated = {"old output", "second old output"};
    generate(dir.write("TestInputs.txt", "x\ny\nz\n@\n").string());
    EXPECT_EQ(inputs, (Lines{"old input", "x", "z"}));
    EXPECT_EQ(anticipated, (Lines{"old output", "second old output", "y"}));
}

TEST_F(GeneratorTest, EveryCallReadsTheFileFromItsStart) {
    const std::string path = dir.write("TestInputs.txt", "x\ny\n@\n").string();
    // One generator serves both calls, where the fixture's helper would make a new one each time,
    // so a read position kept between calls would show up here.
    const auto generator = suite.createGenerator();
    ASSERT_NE(generator, nullptr);
    generator->generate(inputs, anticipated, path);
    generator->generate(inputs, anticipated, path);
    EXPECT_EQ(inputs, (Lines{"x", "x"}));
    EXPECT_EQ(anticipated, (Lines{"y", "y"}));
}

TEST_F(GeneratorTest, PathTakesBackslashSeparators) {
    dir.write("sub/TestInputs.txt", "x\ny\n");
    // Outside Windows a backslash is an ordinary character in a file name, so there the file is
    // found only if the generator converts the separators.
    generate(dir.path().string() + "\\sub\\TestInputs.txt");
    EXPECT_EQ(inputs, Lines{"x"});
    EXPECT_EQ(anticipated, Lines{"y"});
}

TEST_F(GeneratorTest, UnopenableFileLeavesTheListsAsTheyWere) {
    for (const std::string& path : {(dir.path() / "absent.txt").string(), dir.path().string()}) {
        // One list is filled and the other empty, so both a clearing and a stray addition would be
        // noticed.
        inputs = {"kept"};
        anticipated = {};
        generate(path);
        EXPECT_EQ(inputs, Lines{"kept"}) << path;
        EXPECT_EQ(anticipated, Lines{}) << path;
    }
}

// A line of 100 MB is one input, kept whole.
TEST(HugeLineTest, GeneratorKeepsTheLineWhole) {
    testsupport::TempDir dir;
    // The file has neither a line feed nor a terminator: the end of the file alone ends the line.
    const std::string path = dir.write("huge.txt", testsupport::hugeLine("", 'y', "")).string();
    testsupport::LoadedSuite suite;
    const auto generator = suite.createGenerator();
    ASSERT_NE(generator, nullptr);
    Lines inputs;
    Lines anticipated;
    generator->generate(inputs, anticipated, path);
    // This must stop the test on failure, because the next line reads the first element.
    ASSERT_EQ(inputs.size(), 1U);
    EXPECT_EQ(inputs[0].size(), testsupport::kHugeLine);
    EXPECT_EQ(anticipated, Lines{});
}

}  // namespace
