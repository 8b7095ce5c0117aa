// Uses the plug-ins the way a host does: load the library, resolve the
// factories by their decorated names, use the objects, delete them through
// their interfaces.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "interfaces/FactorySymbol.h"
#include "interfaces/ITest.h"
#include "interfaces/ITestGenerator.h"
#include "interfaces/ITestLogger.h"
#include "platform/SharedLibrary.h"
#include "tests/support/Artifacts.h"

namespace {

using platform::SharedLibrary;

// Returns a pointer to a function that takes nothing and returns Interface*. A missing symbol is
// recorded as a failure with the library's error, and the result is then null; ASSERT_NE can't be
// used here because it needs a function returning void.
template <typename Interface>
Interface* (*resolveFactory(SharedLibrary& library, const std::string& symbol))() {
    const auto function = library.function(symbol);
    EXPECT_NE(function, nullptr) << symbol << ": " << library.error();
    // The compiler can't check this cast: the symbol must name a factory of exactly this
    // Interface, or calling the result is undefined.
    return reinterpret_cast<Interface* (*)()>(function);
}

// Each call of a factory makes a new object that deletes cleanly through its
// interface (the sanitizer build reports anything the delete leaves behind).
template <typename Interface>
void expectFreshObjects(SharedLibrary& library, const std::string& symbol) {
    const auto factory = resolveFactory<Interface>(library, symbol);
    ASSERT_NE(factory, nullptr);
    const std::unique_ptr<Interface> first(factory());
    // The first object is still alive here, so the two addresses must differ if the factory makes
    // new objects. Had it been deleted already, the allocator could hand out the same address
    // again.
    const std::unique_ptr<Interface> second(factory());
    EXPECT_NE(first, nullptr);
    EXPECT_NE(first, second);
}

class TestPluginTest : public ::testing::Test {
protected:
    // Each test gets its own fixture, which outlives the locals of the test body, so objects held
    // there are deleted while the library object still exists.
    SharedLibrary library{testsupport::artifacts::kTestPlugin};
};

TEST_F(TestPluginTest, EveryFactoryMakesNewObjects) {
    ASSERT_TRUE(library.isLoaded()) << library.error();
    expectFreshObjects<ITest>(library, factorySymbol("ITest", "create"));
    expectFreshObjects<ITestGenerator>(library, factorySymbol("ITestGenerator", "createGenerator"));
    expectFreshObjects<ITestLogger>(library, factorySymbol("ITestLogger", "createLog"));
}

TEST_F(TestPluginTest, HasNoRootlineFactory) {
    // Without this check a library that failed to load could pass for one that merely lacks the
    // symbol.
    ASSERT_TRUE(library.isLoaded()) << library.error();
    EXPECT_EQ(library.function(factorySymbol("ITest", "createTest")), nullptr);
    EXPECT_FALSE(library.error().empty());
}

class RootlinePluginTest : public ::testing::Test {
protected:
    SharedLibrary library{testsupport::artifacts::kRootlinePlugin};
};

TEST_F(RootlinePluginTest, StubTestFailsOnEveryRunAndPrintsNothing) {
    ASSERT_TRUE(library.isLoaded()) << library.error();
    expectFreshObjects<ITest>(library, factorySymbol("ITest", "createTest"));
    const std::unique_ptr<ITest> test(resolveFactory<ITest>(library, factorySymbol("ITest", "createTest"))());
    // Capturing starts after the object is made, so only output from the two runs is checked.
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    EXPECT_FALSE(test->run());
    EXPECT_FALSE(test->run());
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

// The mirror image of HasNoRootlineFactory: the names looked up are the three that the other
// plug-in must provide.
TEST_F(RootlinePluginTest, HasNoTokenizerFactories) {
    ASSERT_TRUE(library.isLoaded()) << library.error();
    for (const std::string& symbol :
         {factorySymbol("ITest", "create"), factorySymbol("ITestGenerator", "createGenerator"),
          factorySymbol("ITestLogger", "createLog")})
        EXPECT_EQ(library.function(symbol), nullptr) << symbol;
}

}  // namespace
