#pragma once

#include <string>

// The decorated name under which a plug-in exports the static factory
// `<className>::<factory>()`, e.g. "_ZN5ITest6createEv" for ITest::create:
// the Itanium C++ ABI's mangling, which g++ and clang++ use on Linux and
// MinGW-w64 uses on Windows.
inline std::string factorySymbol(const std::string& className, const std::string& factory) {
    const auto component = [](const std::string& name) { return std::to_string(name.size()) + name; };
    return "_ZN" + component(className) + component(factory) + "Ev";
}
