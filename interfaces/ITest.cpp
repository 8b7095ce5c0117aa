#include "interfaces/ITest.h"

// Out of line: each plug-in compiles this file to carry the members (and,
// with the destructor, the virtual table) for its hosts; why, see
// interface_members in interfaces/CMakeLists.txt.
// The interface holds no data, so assignment copies nothing and returns the
// assigned-to object.
ITest::ITest() = default;

ITest::ITest(const ITest&) = default;

ITest& ITest::operator=(const ITest&) = default;

ITest::~ITest() = default;
