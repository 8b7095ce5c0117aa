/*
 * Defines ITest::createTest, which returns a new test that always passes.
 */
#include "interfaces/ITest.h"

namespace {

class PassingTest : public ITest {
public:
    bool run() override { return true; }
};

}  // namespace

ITest* ITest::createTest() {
    return new PassingTest();
}
