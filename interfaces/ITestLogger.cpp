#include "interfaces/ITestLogger.h"

// Defined out of line so that the library that compiles this file carries
// the members (and, with the destructor, the virtual table) for its hosts.
ITestLogger::ITestLogger() = default;

ITestLogger::ITestLogger(const ITestLogger&) = default;

ITestLogger::~ITestLogger() = default;
