// Reads each built plug-in's dynamic symbol table and checks it against what
// the plug-in must export, in both directions.

#include <gtest/gtest.h>

#include <cctype>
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

// A plug-in's export list, as the build hands it over: the names separated
// by spaces.
SymbolSet exportList(const std::string& names) {
    SymbolSet symbols;
    std::istringstream words(names);
    for (std::string name; words >> name;)
        symbols.insert(name);
    return symbols;
}

// Whether `symbol` is a complete-object constructor (C1) of a class,
// "_ZN<length><class>C1...". A derived class calls the base-object forms
// (C2): no complete object of an abstract class exists, so whether the
// compiler emits the C1 forms on ELF systems is up to it.
bool isCompleteObjectConstructor(const std::string& symbol) {
    const std::string prefix = "_ZN";
    if (symbol.compare(0, prefix.size(), prefix) != 0)
        return false;
    std::size_t end = prefix.size();
    while (end < symbol.size() && std::isdigit(static_cast<unsigned char>(symbol[end])) != 0)
        ++end;
    if (end == prefix.size())
        return false;
    const std::size_t classEnd = end + std::stoul(symbol.substr(prefix.size(), end - prefix.size()));
    return classEnd <= symbol.size() && symbol.compare(classEnd, 2, "C1") == 0;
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

// Every listed symbol is exported, the complete-object constructors
// optionally, and nothing else.
void expectExactly(const std::string& library, const SymbolSet& listed) {
    SymbolSet required;
    SymbolSet optional;
    for (const auto& symbol : listed)
        (isCompleteObjectConstructor(symbol) ? optional : required).insert(symbol);
    expectExports(library, required, optional);
}

TEST(ExportTableTest, TestPluginExportsExactlyItsInterfaces) {
    expectExactly(testsupport::artifacts::kTestPlugin, exportList(HARNESS_TEST_PLUGIN_EXPORTS));
}

// Rootline1 has no ITest::create, and nothing of the generator and logger
// interfaces but their copy assignments.
TEST(ExportTableTest, RootlinePluginExportsItsTestAndTwoCopyAssignments) {
    expectExactly(testsupport::artifacts::kRootlinePlugin, exportList(HARNESS_ROOTLINE_PLUGIN_EXPORTS));
}

}  // namespace
