#pragma once

#include <string>
#include <vector>

namespace fuzz {

// What the include scanner must make of a file whose text, as a text-mode
// read delivers it, is `text`: for each line that holds "#include" and
// ".h", the bytes from just after its first double quote (or, without one,
// its first '<') up to its first ".h", unless that opening comes after the
// ".h"; appended to `includes` when new and not `packageName`.
void expectIncludes(std::vector<std::string>& includes, const std::string& text, const std::string& packageName);

}  // namespace fuzz
