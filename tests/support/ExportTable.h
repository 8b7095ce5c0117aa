#pragma once

#include <string>

namespace testsupport {

// How the ELF dynamic symbol table of `library` differs from a plug-in's
// export list `listedNames` (the names separated by spaces, as the build
// hands them over): one line "lacks NAME" per listed name it does not
// define and one line "also exports NAME" per name beyond the list; empty
// when they agree. A class's complete-object constructors may be absent.
std::string exportTableDifference(const std::string& library, const std::string& listedNames);

}  // namespace testsupport
