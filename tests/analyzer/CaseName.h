#pragma once

#include <gtest/gtest.h>

#include <string>

namespace analyzertest {

// Names each instance of a table of cases after its `what`.
template <typename Case>
std::string caseName(const ::testing::TestParamInfo<Case>& info) {
    return info.param.what;
}

}  // namespace analyzertest
