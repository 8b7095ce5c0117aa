/*
 * Puts a test's package graph on disk and runs the analyzer on it. Files written through write are
 * also recorded by name, and analyzeGraph passes that record to the analyzer with the package
 * names in graph order, so the graph has to be written before the record is read.
 */
#include "tests/rootline/PackageDirectory.h"

#include <algorithm>

#include "rootline/DependencyAnalyzer.h"

namespace analyzertest {

std::vector<std::string> namesOf(const Graph& graph) {
    std::vector<std::string> names;
    for (const Package& package : graph)
        names.push_back(package.name);
    return names;
}

void PackageDirectory::write(const std::string& name, const std::string& content) {
    dir_.write(name, content);
    files_.push_back(name);
}

void PackageDirectory::writeGraph(const Graph& graph) {
    for (const Package& package : graph) {
        std::string header = "#pragma once\n";
        for (const std::string& dependency : package.dependencies)
            header += "#include \"" + dependency + ".h\"\n";
        write(package.name + ".h", header);
        write(package.name + ".cpp", "#include \"" + package.name + ".h\"\n");
    }
}

std::string PackageDirectory::windowsPath() const {
    std::string path = dir_.path().string();
    // Turns /tmp/x into \tmp\x, to which tests append a backslash and a file name.
    std::replace(path.begin(), path.end(), '/', '\\');
    return path;
}

bool analyzeGraph(DependencyAnalyzer& analyzer, PackageDirectory& directory, const Graph& graph) {
    directory.writeGraph(graph);
    return analyzer.analyze(directory.windowsPath(), namesOf(graph), directory.files());
}

}  // namespace analyzertest
