#include "interfaces/ITestLogger.h"

// Out of line: each plug-in compiles this file to carry the members (and,
// with the destructor, the virtual table) for its hosts; why, see
// interface_members in interfaces/CMakeLists.txt.
ITestLogger::ITestLogger() = default;

ITestLogger::ITestLogger(const ITestLogger&) = default;

ITestLogger::~ITestLogger() = default;
