#pragma once

#include <gtest/gtest.h>

#include <string>

namespace testsupport {

// Names each instance of a table of cases (TEST_P) after the case's `name`.
template <typename Case>
std::string caseName(const ::testing::TestParamInfo<Case>& info) {
    return info.param.name;
}

// Names each instance of a table of names after the name itself.
inline std::string ownName(const ::testing::TestParamInfo<const char*>& info) {
    return info.param;
}

}  // namespace testsupport
