#include "interfaces/ITest.h"
#include "interfaces/ITestGenerator.h"
#include "interfaces/ITestLogger.h"

// The interfaces hold no data, so assignment copies nothing and returns the
// assigned-to object. These live apart from the other members because
// Rootline1 exports the assignments of all three interfaces but the rest of
// ITest only.

ITest& ITest::operator=(const ITest&) = default;

ITestGenerator& ITestGenerator::operator=(const ITestGenerator&) = default;

ITestLogger& ITestLogger::operator=(const ITestLogger&) = default;
