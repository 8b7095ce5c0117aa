/*
 * Four cases that end differently: one passes, one fails because 5 - 2 is 3 and not 4, one depends
 * on an environment variable, and one sleeps in a loop without ever returning.
 */
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "interfaces/Cases.h"

TESTHARNESS_CASE(AddsNumbers) {
    TESTHARNESS_CHECK_EQUAL(2 + 2, 4);
}

TESTHARNESS_CASE(SubtractsWrongly) {
    TESTHARNESS_CHECK_EQUAL(5 - 2, 4);
}

// Passes only with the test's ENVIRONMENT.
TESTHARNESS_CASE(SeesItsEnvironment) {
    const char* value = std::getenv("TESTHARNESS_SDK_CHECK");
    TESTHARNESS_REQUIRE(value != nullptr);
    TESTHARNESS_CHECK_EQUAL(std::string(value), std::string("on"));
}

// Ended by the test's TIMEOUT.
TESTHARNESS_CASE(NeverEnds) {
    for (;;) {
        std::this_thread::sleep_for(std::chrono::seconds(1));
    }
}
