#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "interfaces/FactorySymbol.h"
#include "interfaces/ITest.h"
#include "interfaces/ITestGenerator.h"
#include "interfaces/ITestLogger.h"
#include "platform/SharedLibrary.h"
#include "tests/support/Artifacts.h"

namespace testsupport {

// The built `test` plug-in, loaded the way a host loads it; each object comes
// from the library's exported factory and is deleted through its interface.
class LoadedSuite {
public:
    LoadedSuite() : library_(testsupport::artifacts::kTestPlugin) {}

    bool isLoaded() const { return library_.isLoaded(); }

    std::unique_ptr<ITest> createTest() { return create<ITest>(factorySymbol("ITest", "create")); }
    std::unique_ptr<ITestGenerator> createGenerator() {
        return create<ITestGenerator>(factorySymbol("ITestGenerator", "createGenerator"));
    }
    std::unique_ptr<ITestLogger> createLog() { return create<ITestLogger>(factorySymbol("ITestLogger", "createLog")); }

private:
    template <typename Interface>
    std::unique_ptr<Interface> create(const std::string& symbol) {
        const auto factory = reinterpret_cast<Interface* (*)()>(library_.function(symbol));
        if (factory == nullptr) {
            ADD_FAILURE() << symbol << ": " << library_.error();
            return nullptr;
        }
        return std::unique_ptr<Interface>(factory());
    }

    platform::SharedLibrary library_;
};

}  // namespace testsupport
