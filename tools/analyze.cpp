// analyze: runs the include-dependency analysis over one directory and
// prints what is missing or, when nothing is, the root packages, the cycle
// roots and every package's dependency list.

#include <filesystem>
#include <iostream>
#include <set>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

#include "platform/TextFile.h"
#include "rootline/DependencyAnalyzer.h"

namespace {

constexpr int kNothingMissing = 0;
constexpr int kSomethingMissing = 1;
constexpr int kCannotRead = 2;

const char* const kUsage =
    "usage: analyze DIRECTORY [PACKAGE...]\n"
    "\n"
    "Analyzes the include dependencies of the packages in DIRECTORY: the\n"
    "PACKAGEs given, or else every name whose .h and .cpp files are both\n"
    "there. Prints the missing-dependency report when a package includes\n"
    "something that is not found; otherwise the root packages, the cycle\n"
    "roots and each package's dependency list, one name a line, indented.\n"
    "\n"
    "Exit status: 0 when nothing is missing, 1 when something is, 2 when the\n"
    "directory cannot be read or the arguments are wrong.\n";

using Names = std::vector<std::string>;

// The names of the files in `directory` (a path in Windows form, like every
// path the analyzer builds); false when it cannot be listed.
bool listFiles(const std::string& directory, Names& files) {
    std::error_code error;
    for (std::filesystem::directory_iterator entry(platform::nativePath(directory), error), end; !error && entry != end;
         entry.increment(error)) {
        if (entry->is_regular_file(error))
            files.push_back(entry->path().filename().string());
    }
    return !error;
}

// The names that have both a header and an implementation file, in order.
Names packagesAmong(const Names& files) {
    const std::set<std::string> present(files.begin(), files.end());
    Names packages;
    for (const std::string& file : present) {
        const std::string ending = ".cpp";
        if (file.size() > ending.size() && file.compare(file.size() - ending.size(), ending.size(), ending) == 0) {
            const std::string name = file.substr(0, file.size() - ending.size());
            if (present.count(name + ".h") != 0)
                packages.push_back(name);
        }
    }
    return packages;
}

void printList(const std::string& heading, const Names& names) {
    std::cout << heading << ":\n";
    for (const std::string& name : names)
        std::cout << "  " << name << '\n';
}

void printResults(DependencyAnalyzer& analyzer, const Names& packages) {
    Names roots;
    Names cycleRoots;
    analyzer.findRoots(roots, cycleRoots);
    printList("roots", roots);
    printList("cycle roots", cycleRoots);
    for (const std::string& package : packages) {
        Names dependencies;
        analyzer.collectDependencies(package, dependencies);
        printList("dependencies of " + package, dependencies);
    }
}

}  // namespace

int main(int argc, char** argv) {
    const Names args(argv + 1, argv + argc);
    if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
        std::cout << kUsage;
        return kNothingMissing;
    }
    if (args.empty()) {
        std::cerr << kUsage;
        return kCannotRead;
    }
    const std::string& directory = args[0];
    Names files;
    if (!listFiles(directory, files)) {
        std::cerr << "analyze: can't read directory " << directory << "\n";
        return kCannotRead;
    }
    const Names packages = args.size() > 1 ? Names(args.begin() + 1, args.end()) : packagesAmong(files);

    DependencyAnalyzer analyzer;
    if (analyzer.analyze(directory, packages, files)) {
        std::stringstream report;
        analyzer.reportMissingDependencies(&report);
        std::cout << report.str();
        return kSomethingMissing;
    }
    printResults(analyzer, packages);
    return kNothingMissing;
}
