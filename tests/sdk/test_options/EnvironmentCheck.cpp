// Passes when the test's environment reached the plug-in's process.

#include <cstdlib>
#include <string>

#include "interfaces/ITest.h"

namespace {

class EnvironmentCheck : public ITest {
public:
    bool run() override {
        const char* value = std::getenv("TESTHARNESS_SDK_CHECK");
        return value != nullptr && std::string(value) == "on";
    }
};

}  // namespace

ITest* ITest::create() {
    return new EnvironmentCheck();
}
