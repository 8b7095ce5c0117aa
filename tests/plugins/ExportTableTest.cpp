// Reads each built plug-in's dynamic symbol table and checks it against what
// the plug-in must export, in both directions.

#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>

#include "tests/support/Artifacts.h"
#include "tests/support/Process.h"

namespace {

using SymbolSet = std::set<std::string>;

SymbolSet definedDynamicSymbols(const std::string& library) {
    const auto result = testsupport::runProcess("nm -D --defined-only " + testsupport::shellQuote(library));
    EXPECT_EQ(result.exitCode, 0) << result.err;
    SymbolSet symbols;
    std::istringstream lines(result.out);
    for (std::string address, type, name; lines >> address >> type >> name;)
        symbols.insert(name);
    return symbols;
}

// Default and copy constructors, the destructors (complete, base and
// deleting), the copy assignment, and the virtual table with its type info.
// The constructors are those a derived class calls (C2): no complete object
// of an abstract class exists, so whether the compiler also emits the
// complete-object forms (C1) is up to it.
SymbolSet classMembers(const std::string& mangledClass) {
    const std::string n = "_ZN" + mangledClass;
    return {n + "C2Ev",
            n + "C2ERKS_",
            n + "D0Ev",
            n + "D1Ev",
            n + "D2Ev",
            n + "aSERKS_",
            "_ZTV" + mangledClass,
            "_ZTI" + mangledClass,
            "_ZTS" + mangledClass};
}

SymbolSet completeObjectConstructors(const std::string& mangledClass) {
    const std::string n = "_ZN" + mangledClass;
    return {n + "C1Ev", n + "C1ERKS_"};
}

// Every required symbol is exported, and nothing beyond those and the
// optional ones.
void expectExports(const std::string& library, const SymbolSet& required, const SymbolSet& optional) {
    SymbolSet actual = definedDynamicSymbols(library);
    for (const auto& symbol : required)
        EXPECT_EQ(actual.erase(symbol), 1u) << library << " lacks " << symbol;
    for (const auto& symbol : optional)
        actual.erase(symbol);
    EXPECT_EQ(actual, SymbolSet()) << library << " exports more than its interfaces";
}

SymbolSet unite(std::initializer_list<SymbolSet> sets) {
    SymbolSet all;
    for (const auto& set : sets)
        all.insert(set.begin(), set.end());
    return all;
}

TEST(ExportTableTest, TestPluginExportsExactlyItsInterfaces) {
    expectExports(testsupport::artifacts::kTestPlugin,
                  unite({classMembers("5ITest"),
                         {"_ZN5ITest6createEv"},
                         classMembers("14ITestGenerator"),
                         {"_ZN14ITestGenerator15createGeneratorEv"},
                         classMembers("11ITestLogger"),
                         {"_ZN11ITestLogger9createLogEv"}}),
                  unite({completeObjectConstructors("5ITest"), completeObjectConstructors("14ITestGenerator"),
                         completeObjectConstructors("11ITestLogger")}));
}

// Rootline1 has no ITest::create, and nothing of the generator and logger
// interfaces but their copy assignments.
TEST(ExportTableTest, RootlinePluginExportsItsTestAndTwoCopyAssignments) {
    expectExports(testsupport::artifacts::kRootlinePlugin,
                  unite({classMembers("5ITest"),
                         {"_ZN5ITest10createTestEv", "_ZN14ITestGeneratoraSERKS_", "_ZN11ITestLoggeraSERKS_"}}),
                  completeObjectConstructors("5ITest"));
}

}  // namespace
