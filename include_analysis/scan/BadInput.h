#pragma once

#include <stdexcept>

namespace analyze {

// Input the analysis cannot start from: a ROOT that is not there or cannot be
// read, a compile database that is not JSON or has no usable entry. The
// message names the file and, where there is one, the position.
class BadInput : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace analyze
