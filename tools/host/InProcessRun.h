#pragma once

#include "tools/host/RunRequest.h"
#include "tools/host/Verdict.h"

namespace host {

// Loads the library, creates its test through the ITest factory, calls run()
// `repeat` times and deletes the test, all in this process. A library or
// factory that cannot be loaded is also reported on standard error.
Verdict runInThisProcess(const RunRequest& request);

}  // namespace host
