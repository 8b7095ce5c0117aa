#pragma once

#include <map>
#include <string>
#include <system_error>
#include <vector>

#include "tools/analyze/DirectoryListing.h"

namespace analyze {

// What a name of the analysis stands for: a package (name.h and name.cpp), a
// header package (only one of the two files, its includes read like a
// package's) or an external name (no file of the directory: a leaf).
enum class NameKind { package, header, external };

const char* kindName(NameKind kind);

// A file of the directory that could not be opened, and the system's reason.
struct UnreadableFile {
    std::string file;
    std::error_code error;
};

// What the front end hands the analyzer.
struct AnalysisInput {
    std::string directory;
    // In the order of the analysis, which is the order of the roots.
    Names packageNames;
    Names directoryFiles;
    std::map<std::string, NameKind> kinds;
    // The files the analysis should read and could not, in byte order.
    std::vector<UnreadableFile> unreadable;
};

// `packages` (named by the user, or else every package of the listed
// `files`) and every name reached from them by includes: with `external`,
// every included name, the header packages' and external names' headers
// joining the file list so that every name resolves; without, the packages
// of the listing alone, so that any other included name is missing. The
// named packages come first, in their order, then the others in byte order.
AnalysisInput discoverInput(const std::string& directory, const Names& packages, const Names& files, bool external);

}  // namespace analyze
