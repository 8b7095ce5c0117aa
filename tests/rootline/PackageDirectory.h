#pragma once

#include <string>
#include <vector>

#include "tests/support/TempDir.h"

class DependencyAnalyzer;

namespace analyzertest {

// A package and the packages its header includes.
struct Package {
    std::string name;
    std::vector<std::string> dependencies;
};
using Graph = std::vector<Package>;

std::vector<std::string> namesOf(const Graph& graph);

// A directory of package files written by a test and removed after it.
class PackageDirectory {
public:
    // Writes `content` byte for byte to the file `name`.
    void write(const std::string& name, const std::string& content);

    // Writes each package's header, with one include line per dependency,
    // and its implementation file, which includes the package's own header.
    void writeGraph(const Graph& graph);

    // The directory in Windows form, as callers of the analyzer give it.
    std::string windowsPath() const;

    // The names of the files written so far.
    const std::vector<std::string>& files() const { return files_; }

private:
    testsupport::TempDir dir_;
    std::vector<std::string> files_;
};

// Writes `graph` into `directory` and analyzes it with every package listed.
bool analyzeGraph(DependencyAnalyzer& analyzer, PackageDirectory& directory, const Graph& graph);

}  // namespace analyzertest
