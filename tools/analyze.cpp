// analyze: runs the include-dependency analysis over one directory and
// prints what is missing or, when nothing is, the root packages, the cycle
// roots and every package's dependency list.

#include <filesystem>
#include <iostream>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

#include "platform/TextFile.h"
#include "rootline/DependencyAnalyzer.h"

namespace {

constexpr int kNothingMissing = 0;
constexpr int kSomethingMissing = 1;
constexpr int kCannotRead = 2;
constexpr int kListRefused = 2;

std::string usage() {
    return "usage: analyze [--max-list-length N] DIRECTORY [PACKAGE...]\n"
           "\n"
           "Analyzes the include dependencies of the packages in DIRECTORY: the\n"
           "PACKAGEs given, or else every name whose .h and .cpp files are both\n"
           "there. Prints the missing-dependency report when a package includes\n"
           "something that is not found; otherwise the root packages, the cycle\n"
           "roots and each package's dependency list, one name a line, indented.\n"
           "A list too long to build (more than N names; by default, and at most,\n" +
           std::to_string(DependencyAnalyzer::kMaxListLength) +
           ") is left out, with a line on standard error that names the\n"
           "package and the list's length.\n"
           "\n"
           "Exit status: 0 when nothing is missing, 1 when something is, 2 when the\n"
           "directory cannot be read, the arguments are wrong or a list was left out.\n";
}

using Names = std::vector<std::string>;

// The longest list to print, from the option's text; false when it is no
// decimal number.
bool parseLength(const std::string& text, std::size_t& length) {
    if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos)
        return false;
    length = 0;
    for (const char digit : text) {
        const auto value = static_cast<std::size_t>(digit - '0');
        if (length > (DependencyAnalyzer::kMaxListLength - value) / 10) {
            length = DependencyAnalyzer::kMaxListLength;
            return true;
        }
        length = length * 10 + value;
    }
    return true;
}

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

// False when a list was too long to build; the others are printed all the same.
bool printResults(DependencyAnalyzer& analyzer, const Names& packages) {
    Names roots;
    Names cycleRoots;
    analyzer.findRoots(roots, cycleRoots);
    printList("roots", roots);
    printList("cycle roots", cycleRoots);
    bool everyList = true;
    for (const std::string& package : packages) {
        Names dependencies;
        try {
            analyzer.collectDependencies(package, dependencies);
        } catch (const std::length_error& error) {
            std::cout.flush();
            std::cerr << "analyze: " << error.what() << "; left out\n";
            everyList = false;
            continue;
        }
        printList("dependencies of " + package, dependencies);
    }
    return everyList;
}

}  // namespace

int main(int argc, char** argv) {
    Names args(argv + 1, argv + argc);
    if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
        std::cout << usage();
        return kNothingMissing;
    }
    std::size_t maxListLength = DependencyAnalyzer::kMaxListLength;
    if (!args.empty() && args[0] == "--max-list-length") {
        if (args.size() < 2 || !parseLength(args[1], maxListLength)) {
            std::cerr << "analyze: --max-list-length needs a number of names\n" << usage();
            return kCannotRead;
        }
        args.erase(args.begin(), args.begin() + 2);
    }
    if (args.empty()) {
        std::cerr << usage();
        return kCannotRead;
    }
    const std::string& directory = args[0];
    Names files;
    if (!listFiles(directory, files)) {
        std::cerr << "analyze: can't read directory " << directory << "\n";
        return kCannotRead;
    }
    const Names packages = args.size() > 1 ? Names(args.begin() + 1, args.end()) : packagesAmong(files);

    DependencyAnalyzer analyzer(maxListLength);
    if (analyzer.analyze(directory, packages, files)) {
        std::stringstream report;
        analyzer.reportMissingDependencies(&report);
        std::cout << report.str();
        return kSomethingMissing;
    }
    return printResults(analyzer, packages) ? kNothingMissing : kListRefused;
}
