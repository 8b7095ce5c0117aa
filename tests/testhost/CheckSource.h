#pragma once

#include <fstream>
#include <string>

// The source of the fixtures' named cases (tests/testhost/fixtures/checks.cpp),
// by which a test knows the line a failure must name.
namespace checksource {

// The number (from 1) of the first line of the source that holds `text`; 0 when none does.
inline long lineOf(const std::string& text) {
    std::ifstream source(HARNESS_ARTIFACT_DRIVE HARNESS_CHECKS_SOURCE);
    long number = 0;
    for (std::string line; std::getline(source, line);) {
        ++number;
        if (line.find(text) != std::string::npos)
            return number;
    }
    return 0;
}

// Where a failure of the case `caseName` must point: its check ("TESTHARNESS_CHECK(x) failed..."),
// or the case itself for an exception that left it.
inline long expectedLine(const std::string& caseName, const std::string& message) {
    const std::size_t failed = message.find(" failed");
    return lineOf(failed == std::string::npos ? "TESTHARNESS_CASE(" + caseName + ")" : message.substr(0, failed));
}

}  // namespace checksource
