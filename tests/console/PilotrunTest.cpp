// Runs the built Pilotrun program.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/Artifacts.h"
#include "tests/support/Process.h"

namespace {

using testsupport::artifacts::kPilotrun;

// The argument lists cover none, one plain word, and three with an option first and a space in the
// last; the expected result is the same for each.
TEST(PilotrunTest, GreetsWithOneLineWhateverTheArguments) {
    const std::vector<std::string> argumentLists[] = {{}, {"one"}, {"--help", "-x", "two words"}};
    for (const auto& arguments : argumentLists) {
        const auto result = testsupport::runProgram(kPilotrun, arguments);
        EXPECT_EQ(result.exitCode, 0) << arguments.size() << " arguments";
        EXPECT_EQ(result.out, testsupport::textModeOutput("hello\n")) << arguments.size() << " arguments";
        EXPECT_EQ(result.err, "") << arguments.size() << " arguments";
    }
}

#if !defined(_WIN32)
// runProgram redirects standard output to a file; these redirections come
// after it and win.
TEST(PilotrunTest, UnwritableStandardOutputIsAFailure) {
    // /dev/full can be opened but refuses every write, while >&- starts the program with no
    // standard output at all.
    for (const std::string redirect : {" >/dev/full", " >&-"}) {
        // A shell has to read the redirect, so it follows the quoted path unquoted; inside the
        // quotes it would become part of the file name.
        const auto result = testsupport::runProgram("sh", {"-c", testsupport::shellQuote(kPilotrun) + redirect});
        EXPECT_EQ(result.exitCode, 1) << redirect;
        EXPECT_EQ(result.err, "Pilotrun: standard output could not be written\n") << redirect;
    }
}
#endif

}  // namespace
