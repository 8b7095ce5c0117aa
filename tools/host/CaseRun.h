#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/SharedLibrary.h"
#include "tools/host/ChildCodec.h"

// The child's side of a plug-in made of named cases: its case table
// (interfaces/CaseTable.h) read, and one case run by itself.
namespace host {

// The names of the library's cases in the table's order; none when it has
// no case table, or one of a layout this testhost does not know.
std::vector<std::string> caseNamesOf(platform::SharedLibrary& library);

// Runs the request's case `repeat` times in this process, each failed check
// written to standard output as it comes ("file:line: what failed") and
// kept in the verdict; `runEnded` is called after each run. A library
// without that case cannot load.
Verdict runNamedCase(platform::SharedLibrary& library, const RunRequest& request,
                     const std::function<void()>& runEnded);

}  // namespace host
