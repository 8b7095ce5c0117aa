// A host linked against the tokenizer plug-in, which alone carries the whole
// generator and logger interfaces, can assign those too.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "interfaces/ITestGenerator.h"
#include "interfaces/ITestLogger.h"

namespace {

struct NullGenerator : ITestGenerator {
    void generate(std::vector<std::string>&, std::vector<std::string>&, std::string) override {}
};

struct NullLogger : ITestLogger {
    void log(bool, std::string, std::string, std::string) override {}
};

TEST(CopyAssignmentTest, GeneratorAndLoggerReturnTheAssignedToObject) {
    NullGenerator generator;
    EXPECT_EQ(&(static_cast<ITestGenerator&>(generator) = NullGenerator()), &generator);
    NullLogger logger;
    EXPECT_EQ(&(static_cast<ITestLogger&>(logger) = NullLogger()), &logger);
}

}  // namespace
