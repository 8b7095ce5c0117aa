#pragma once

#include <string>
#include <vector>

namespace preprocessor {

// The version of cl that --exact stands for when cl itself cannot be asked:
// the one clang-cl 14 emulates (Visual Studio 2019 16.0).
constexpr unsigned kDefaultMsvcVersion = 1920;

// What cl of version `version` (its _MSC_VER) predefines for x64 with the
// options given (each with '/', as readMsvcCommand's probe options hold
// them: /TP or /TC, /std:, /Zc:, /GR-, /EH..., /MD, /MT, /Za, ...), as
// "#define NAME VALUE" lines, as a -dM listing gives them. cl has no
// option that lists them, so they follow its documentation.
std::string msvcPredefines(unsigned version, const std::vector<std::string>& options);

}  // namespace preprocessor
