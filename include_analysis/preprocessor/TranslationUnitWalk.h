#pragma once

#include <string>
#include <vector>

#include "include_analysis/preprocessor/CompileCommand.h"
#include "include_analysis/preprocessor/CompilerProbe.h"
#include "include_analysis/preprocessor/SourceFiles.h"

namespace preprocessor {

// An include the compiler would not find: where it is, as written
// (with its quotes or angle brackets).
struct MissingInclude {
    std::string file;
    unsigned line = 0;
    std::string written;
};

// An include directive a unit took: the file it stands in and its line
// (the unit's source and 0 for what the command line includes: -include,
// -imacros, g++'s stdc-predef.h), and the file it names.
struct TakenInclude {
    const SourceFile* from = nullptr;
    unsigned line = 0;
    const SourceFile* to = nullptr;
    // Inside a conditional group other than the file's include guard.
    bool conditional = false;
};

// What the compiler opens for one translation unit.
struct UnitFiles {
    // Every file it opens, its source left out, each once, in the order
    // first opened; absolute and normal.
    std::vector<std::string> includes;
    std::vector<MissingInclude> missing;
    // What the compiler would report along the way, "file:line: message":
    // an #if that does not parse, an #endif without #if, a nesting too deep.
    std::vector<std::string> problems;
    // Each include it took once, in the order of their files' addresses and
    // lines; the files are those of the walk's SourceFiles.
    std::vector<TakenInclude> taken;
};

class HeaderWalkCache;

// As deep as g++ and clang++ let includes nest.
constexpr unsigned kMaxIncludeDepth = 200;

// Walks the command's translation unit as its compiler (`setup`) does:
// the predefined macros, then -D and -U in order, the -imacros files,
// g++'s stdc-predef.h, the -include files, the source; every conditional
// evaluated, every include searched for in the folders the compiler would
// search (the includer's own, -iquote, -I, -isystem, the compiler's, then
// -idirafter; a folder given twice searched where g++ keeps it), include
// guards and #pragma once honoured, #include_next going on past the folder
// its file was found in. With a `cache`, a header that an earlier unit
// walked from the same state is not walked again: its effects are taken.
UnitFiles walkTranslationUnit(const CompileCommand& command, const CompilerSetup& setup, SourceFiles& files,
                              HeaderWalkCache* cache = nullptr);

}  // namespace preprocessor
