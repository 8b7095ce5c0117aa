#pragma once

#include "tests/support/TempDir.h"

namespace fuzz {

// The fuzzing process's own directory under the system's temporary
// directory, made on first use and removed with everything in it when the
// process ends normally.
inline const testsupport::TempDir& scratchDir() {
    static const testsupport::TempDir directory;
    return directory;
}

}  // namespace fuzz
