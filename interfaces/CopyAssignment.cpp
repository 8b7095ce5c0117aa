#include "interfaces/ITest.h"
#include "interfaces/ITestGenerator.h"
#include "interfaces/ITestLogger.h"

// The interfaces hold no data, so assignment copies nothing. These live apart
// from the other members because Rootline1 exports the assignments of all
// three interfaces but the rest of ITest only.

ITest& ITest::operator=(const ITest&) {
    return *this;
}

ITestGenerator& ITestGenerator::operator=(const ITestGenerator&) {
    return *this;
}

ITestLogger& ITestLogger::operator=(const ITestLogger&) {
    return *this;
}
