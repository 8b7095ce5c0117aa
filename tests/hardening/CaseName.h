#pragma once

#include <gtest/gtest.h>

#include <string>

namespace hardening {

// Names each case of a table by its `name` member.
template <typename Case>
std::string caseName(const ::testing::TestParamInfo<Case>& param) {
    return param.param.name;
}

}  // namespace hardening
