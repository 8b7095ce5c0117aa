#pragma once

#include <cstddef>
#include <iosfwd>
#include <sstream>
#include <string>

namespace analyze {

// Takes over what std::cerr receives while it lives, so that the include
// scanner's lines can be sifted before they reach the user.
class StandardErrorCapture {
public:
    StandardErrorCapture();
    ~StandardErrorCapture();
    StandardErrorCapture(const StandardErrorCapture&) = delete;
    StandardErrorCapture& operator=(const StandardErrorCapture&) = delete;

    std::string text() const { return captured_.str(); }

private:
    std::ostringstream captured_;
    std::streambuf* previous_;
};

// Writes `captured` to `out` without the first `expected` of the include
// scanner's "Package file could not be opened" lines: those the front end
// knows it caused by naming files that do not exist.
void passOnUnexpectedMessages(const std::string& captured, std::size_t expected, std::ostream& out);

}  // namespace analyze
