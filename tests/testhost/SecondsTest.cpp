// The seconds as testhost's lines and the JUnit file's time attributes show
// them: decimal numbers that any reader takes.

#include "tools/host/Seconds.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace {

TEST(SecondsTest, AreDecimalToTheMillisecondWithoutNeedlessZeros) {
    const std::pair<double, std::string> cases[] = {
        {0, "0"},   {0.0004, "0"}, {0.25, "0.25"},          {0.0126, "0.013"},   {1, "1"},
        {60, "60"}, {100, "100"},  {1234.5678, "1234.568"}, {1e9, "1000000000"}, {1e12 + 0.5, "1000000000000.5"}};
    for (const auto& [seconds, text] : cases)
        EXPECT_EQ(host::secondsText(seconds), text) << seconds;
}

}  // namespace
