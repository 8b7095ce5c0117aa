#pragma once

#include <map>
#include <string>
#include <vector>

#include "include_analysis/graph/IncludeGraph.h"
#include "include_analysis/scan/DirectoryListing.h"
#include "include_analysis/scan/SourceTree.h"

namespace analyze {

// What the front end hands the analyzer.
struct AnalysisInput {
    std::string directory;
    // In the order of the analysis, which is the order of the roots.
    Names packageNames;
    Names directoryFiles;
    // What each name stands for: a package (name.h and name.cpp), a header
    // package (only one of the two files, its includes read like a
    // package's) or an external name (no file of the directory: a leaf).
    std::map<std::string, NodeKind> kinds;
    // The files the analysis should read and could not (by name in the
    // directory), in byte order.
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
