#pragma once

#include <string>

// The decorated name under which a plug-in exports the static factory
// `ITest::<name>()`: the Itanium C++ ABI's mangling, which g++ and clang++
// use on Linux and MinGW-w64 uses on Windows.
inline std::string factorySymbol(const std::string& name) {
    return "_ZN5ITest" + std::to_string(name.size()) + name + "Ev";
}
