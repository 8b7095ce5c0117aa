/*
 * Backs ITest's factory with a newly allocated stub on each call.
 */
#include "rootline/RootlineTestDriver.h"

ITest* ITest::createTest() {
    return new RootlineTestDriver();
}

bool RootlineTestDriver::run() {
    return false;
}
