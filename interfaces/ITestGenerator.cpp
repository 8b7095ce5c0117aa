#include "interfaces/ITestGenerator.h"

// Defined out of line so that the library that compiles this file carries
// the members (and, with the destructor, the virtual table) for its hosts.
ITestGenerator::ITestGenerator() = default;

ITestGenerator::ITestGenerator(const ITestGenerator&) = default;

ITestGenerator::~ITestGenerator() = default;
