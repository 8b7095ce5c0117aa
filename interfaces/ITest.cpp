#include "interfaces/ITest.h"

// Defined out of line so that the library that compiles this file carries
// the members (and, with the destructor, the virtual table) for its hosts.
ITest::ITest() = default;

ITest::ITest(const ITest&) = default;

ITest::~ITest() = default;
