#include "interfaces/ITestGenerator.h"

// Out of line: each plug-in compiles this file to carry the members (and,
// with the destructor, the virtual table) for its hosts; why, see
// interface_members in interfaces/CMakeLists.txt.
ITestGenerator::ITestGenerator() = default;

ITestGenerator::ITestGenerator(const ITestGenerator&) = default;

ITestGenerator::~ITestGenerator() = default;
