// The tokenizer test end to end: the built plug-in's ITest, run in a working
// directory whose parent holds TestInputs.txt.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "interfaces/ResultBlock.h"
#include "tests/suite/LiveAllocations.h"
#include "tests/support/HeapCounter.h"
#include "tests/support/LoadedSuite.h"
#include "tests/support/TempDir.h"

namespace {

using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStdout;

struct RunResult {
    bool passed;
    std::string printed;
};

class DriverTest : public ::testing::Test {
protected:
    // The placeholder file brings the directory "work" into being below dir, and its parent path
    // is that directory. TestInputs.txt written straight into dir is then one level above the
    // working directory.
    DriverTest() : work(dir.write("work/.keep", "").parent_path()) {}

    void writeInputs(const std::string& content) { dir.write("TestInputs.txt", content); }

    // The verdict is taken before the capture is read, because GetCapturedStdout also ends the
    // capture: anything printed later would be missed.
    RunResult run(ITest& test) {
        CaptureStdout();
        const bool passed = test.run();
        return {passed, GetCapturedStdout()};
    }

    // Each call makes a new ITest and destroys it on return. A null test becomes a failed result
    // printing "no test", so the caller's comparison fails instead of a null pointer being used.
    RunResult runOnce() {
        const auto test = suite.createTest();
        if (test == nullptr)
            return {false, "no test"};
        return run(*test);
    }

    // The order of these members matters: work is made from dir, and inWork from work. Destruction
    // runs the other way, so the suite and then inWork are gone before dir is.
    testsupport::TempDir dir;
    std::filesystem::path work;
    testsupport::ScopedWorkingDirectory inWork{work};
    testsupport::LoadedSuite suite;
};

struct RunCase {
    const char* name;
    // No value means that the file does not exist, which differs from an empty file.
    std::optional<std::string> inputs;
    bool passed;
    std::string printed;
};

TEST_F(DriverTest, LogsEveryCaseAndPassesOnlyWhenAllDo) {
    // Lines come in pairs, input and then anticipated output, up to "@". In "failing then
    // passing", "x  y" gives "xy", which is not "x y", so the first block fails; the second pair
    // matches and is still logged, but run() returns false. Without a single case the verdict is
    // false too.
    const RunCase cases[] = {
        {"missing file", std::nullopt, false, ""},
        {"terminator only", "@\n", false, ""},
        {"tokens joined without separator", "a b\nab\n@\n", true, resultblock::text(true, "a b", "ab", "ab")},
        {"space is not kept", "a b\na b\n@\n", false, resultblock::text(false, "a b", "ab", "a b")},
        {"failing then passing", "x  y\nx y\na(b) /* c */\na(b)\n@\n", false,
         resultblock::text(false, "x  y", "xy", "x y") + resultblock::text(true, "a(b) /* c */", "a(b)", "a(b)")},
        {"empty input and output", "\n\n@\n", true, resultblock::text(true, "", "", "")},
        {"empty input, other output", "\nx\n@\n", false, resultblock::text(false, "", "", "x")},
        {"input without anticipated output", "ab\nab\ncd\n@\n", false,
         resultblock::text(true, "ab", "ab", "ab") + resultblock::text(false, "cd", "cd", "")},
        {"lone input that matches nothing", "  \n", false, resultblock::text(false, "  ", "", "")},
    };
    for (const auto& c : cases) {
        // The file of the previous case must not be found by the next one. Removing a file that
        // does not exist is no error, as in the first round.
        std::filesystem::remove(dir.path() / "TestInputs.txt");
        if (c.inputs)
            writeInputs(*c.inputs);
        const RunResult result = runOnce();
        EXPECT_EQ(result.passed, c.passed) << c.name;
        EXPECT_EQ(result.printed, c.printed) << c.name;
    }
}

TEST_F(DriverTest, ReadsTheFileInTheParentDirectoryOnly) {
    // This pair would pass if it were read, so a false verdict with nothing printed shows that the
    // working directory itself is not searched.
    dir.write("work/TestInputs.txt", "a\na\n@\n");
    const RunResult result = runOnce();
    EXPECT_FALSE(result.passed);
    EXPECT_EQ(result.printed, "");
}

TEST_F(DriverTest, EveryRunReadsAndLogsTheCasesAgain) {
    writeInputs("f(x);\nf(x);\n@\n");
    const auto test = suite.createTest();
    ASSERT_NE(test, nullptr);
    const std::string once = resultblock::text(true, "f(x);", "f(x);", "f(x);");
    // Both runs use the same object: a read position or results kept from the first run would show
    // as a missing or a doubled block in the second.
    for (int i = 0; i < 2; ++i) {
        const RunResult result = run(*test);
        EXPECT_TRUE(result.passed) << "run " << i;
        EXPECT_EQ(result.printed, once) << "run " << i;
    }
    // The generated "f(x);" no longer equals the anticipated "f (x);", so the same object fails
    // only if it reads the changed file.
    writeInputs("f(x);\nf (x);\n@\n");
    EXPECT_FALSE(run(*test).passed);
}

TEST_F(DriverTest, ShippedSamplePassesEveryCase) {
    writeInputs(testsupport::readFile(HARNESS_SAMPLE_INPUTS));
    const RunResult result = runOnce();
    EXPECT_TRUE(result.passed) << result.printed;
    const auto blocks = resultblock::parse(result.printed, "\n");
    // std::all_of is true for an empty range, so without this check a run that logged nothing
    // would satisfy the next one.
    ASSERT_FALSE(blocks.empty()) << result.printed;
    EXPECT_TRUE(std::all_of(blocks.begin(), blocks.end(), [](const resultblock::Block& b) { return b.passed; }))
        << result.printed;
}

TEST_F(DriverTest, DeletingTheDriverReleasesItsLoggerAndGeneratorSilently) {
    const bool counted = suitetest::LiveAllocations::seesLoadedLibraries();
    CaptureStdout();
    // The count starts after the capture has begun and is last compared before the capture is
    // read, which keeps the capture's own allocations out of it.
    const suitetest::LiveAllocations before;
    // The owner gives the pointer up, so that the plain delete below is what destroys the driver,
    // between the two comparisons.
    ITest* test = suite.createTest().release();
    ASSERT_NE(test, nullptr);
    EXPECT_TRUE(before.sawAllocations() || !counted);
    delete test;
    EXPECT_TRUE(before.allReleased() || !counted);
    EXPECT_EQ(GetCapturedStdout(), "");
}

// The blocks of `events` that were allocated (or released), in order.
std::vector<const void*> blocksOf(const std::vector<testsupport::heap::Event>& events, bool allocated) {
    std::vector<const void*> blocks;
    for (const auto& event : events) {
        if (event.allocated == allocated)
            blocks.push_back(event.block);
    }
    return blocks;
}

// The driver creates its logger and then its generator, and deletes them in
// that same order before its own memory goes.
TEST_F(DriverTest, DeletesTheLoggerAndThenTheGenerator) {
    if (!suitetest::LiveAllocations::seesLoadedLibraries())
        GTEST_SKIP() << "the test program does not see the plug-in's heap here";
    testsupport::heap::startRecording();
    auto test = suite.createTest();
    const std::vector<const void*> allocated = blocksOf(testsupport::heap::stopRecording(), true);
    ASSERT_NE(test, nullptr);
    testsupport::heap::startRecording();
    test.reset();
    const std::vector<const void*> released = blocksOf(testsupport::heap::stopRecording(), false);

    // Blocks allocated during creation and freed at deletion, in the order of allocation.
    // Temporaries freed before creation ended drop out, which leaves the driver, its logger and
    // its generator.
    std::vector<const void*> driverLoggerGenerator;
    for (const void* block : allocated) {
        if (std::find(released.begin(), released.end(), block) != released.end())
            driverLoggerGenerator.push_back(block);
    }
    // Both sizes must be 3 before the elements are indexed. The expected order is 1, 2, 0, because
    // delete runs the driver's destructor, which frees the logger and the generator, before it
    // frees the driver's own block.
    ASSERT_EQ(released.size(), 3U);
    ASSERT_EQ(driverLoggerGenerator.size(), 3U);
    EXPECT_EQ(released,
              (std::vector<const void*>{driverLoggerGenerator[1], driverLoggerGenerator[2], driverLoggerGenerator[0]}));
}

}  // namespace
