#pragma once

#include <iosfwd>
#include <string>
#include <system_error>
#include <vector>

// Appends to `includes` the names of the headers that the file at `filePath`
// (a path in Windows form) includes, each without its ".h", in the order of
// their first occurrence. A name already in `includes`, or equal to
// `packageName`, is not added again.
//
// This is a text search, not a preprocessor: a line counts when it holds both
// "#include" and ".h", wherever they stand, so includes in comments and in
// excluded blocks count too. The name runs from just after the line's first
// double quote (or, in a line without one, its first '<') up to its first
// ".h"; a line in which that opening comes after the ".h" names nothing.
//
// A file that cannot be opened leaves `includes` alone and writes
// "Package file could not be opened" and a line end to `diagnostics`
// (standard error in the three-argument form), then flushes it.
void scanIncludes(std::vector<std::string>& includes, std::string filePath, std::string packageName);
void scanIncludes(std::vector<std::string>& includes, std::string filePath, std::string packageName,
                  std::ostream& diagnostics);

// What one file includes, found as scanIncludes finds it, or why the file
// could not be opened.
struct FileIncludes {
    // Without repeats and without the package's own name.
    std::vector<std::string> names;
    // Set when the file could not be opened: the system's reason (a
    // directory is "is a directory"); `names` is then empty.
    std::error_code openError;
};

// Scans the file at `filePath` (a path in Windows form) alone; writes nothing.
FileIncludes scanFileIncludes(const std::string& filePath, const std::string& packageName);
