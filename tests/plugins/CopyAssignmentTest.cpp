// A host linked against a plug-in (rather than loading it) can copy-assign
// test objects; assignment returns the assigned-to object and, the interface
// holding no data, changes nothing. Built once against each plug-in.

#include <gtest/gtest.h>

#include "interfaces/ITest.h"

namespace {

struct ValueTest : ITest {
    explicit ValueTest(int v) : value(v) {}
    bool run() override { return value > 0; }
    int value;
};

TEST(CopyAssignmentTest, TestReturnsTheAssignedToObjectAndCopiesNothing) {
    ValueTest target(1);
    const ValueTest source(-1);
    ITest& assigned = static_cast<ITest&>(target) = source;
    EXPECT_EQ(&assigned, &target);
    EXPECT_TRUE(target.run());
}

}  // namespace
