#include "interfaces/ITest.h"

// Defined out of line so that the library that compiles this file carries
// the members (and, with the destructor, the virtual table) for its hosts.
// The interface holds no data, so assignment copies nothing and returns the
// assigned-to object.
ITest::ITest() = default;

ITest::ITest(const ITest&) = default;

ITest& ITest::operator=(const ITest&) = default;

ITest::~ITest() = default;
