// Runs the built Pilotrun program.

#include <gtest/gtest.h>

#include <string>

#include "tests/support/Artifacts.h"
#include "tests/support/Process.h"

namespace {

using testsupport::runProcess;
using testsupport::shellQuote;

const std::string kPilotrun = shellQuote(testsupport::artifacts::kPilotrun);

TEST(PilotrunTest, GreetsWithOneLineWhateverTheArguments) {
    // Each non-empty entry starts with a space because it is appended straight to the program
    // path; a POSIX shell passes 'two words' as one argument.
    for (const std::string arguments : {"", " one", " --help -x 'two words'"}) {
        const auto result = runProcess(kPilotrun + arguments);
        EXPECT_EQ(result.exitCode, 0) << arguments;
        EXPECT_EQ(result.out, testsupport::textModeOutput("hello\n")) << arguments;
        EXPECT_EQ(result.err, "") << arguments;
    }
}

#if !defined(_WIN32)
// runProcess redirects standard output to a file; these redirections come
// after it and win.
TEST(PilotrunTest, UnwritableStandardOutputIsAFailure) {
    for (const std::string redirect : {" >/dev/full", " >&-"}) {
        // The path is already quoted for the inner shell. Quoting it again together with the
        // redirect hands both to sh as one -c argument, so the inner shell applies the redirect.
        const auto result = runProcess("sh -c " + shellQuote(kPilotrun + redirect) + " ");
        EXPECT_EQ(result.exitCode, 1) << redirect;
        EXPECT_EQ(result.err, "Pilotrun: standard output could not be written\n") << redirect;
    }
}
#endif

}  // namespace
