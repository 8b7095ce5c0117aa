#pragma once

#include <cstdio>
#include <cstdlib>

namespace fuzz {

// A property every input must keep. A broken one aborts, so that libFuzzer
// keeps the input as a crash artifact.
inline void require(bool holds, const char* property) {
    if (!holds) {
        std::fprintf(stderr, "property broken: %s\n", property);
        std::abort();
    }
}

}  // namespace fuzz
