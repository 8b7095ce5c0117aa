/*
 * Lists a directory's regular files and sorts header names by whether an implementation file
 * accompanies them, so that packages and lone headers come from one routine.
 */
#include "include_analysis/scan/DirectoryListing.h"

#include <filesystem>
#include <set>
#include <string_view>

#include "platform/TextFile.h"

namespace analyze {

namespace {

constexpr std::string_view kHeaderEnding = ".h";
constexpr std::string_view kImplementationEnding = ".cpp";

// The strict comparison demands something before the ending, so a file called just ".h" yields no
// empty name.
bool endsWith(const std::string& text, std::string_view ending) {
    return text.size() > ending.size() && text.compare(text.size() - ending.size(), ending.size(), ending) == 0;
}

// The names whose header is among `files` and whose implementation file is
// there (`withImplementation`) or not.
Names headerNamesAmong(const Names& files, bool withImplementation) {
    // The set gives the byte order, drops duplicates and serves the lookups below. From a.h, a.cpp
    // and b.h, `withImplementation` yields a, and its opposite yields b.
    const std::set<std::string> present(files.begin(), files.end());
    Names names;
    for (const std::string& file : present) {
        if (!endsWith(file, kHeaderEnding))
            continue;
        std::string name = file.substr(0, file.size() - kHeaderEnding.size());
        if ((present.count(name + std::string(kImplementationEnding)) != 0) == withImplementation)
            names.push_back(std::move(name));
    }
    return names;
}

}  // namespace

// Names are appended to `files` in the order the system returns them, and those found before a
// failure stay there.
std::error_code listFiles(const std::string& directory, Names& files) {
    std::error_code error;
    for (std::filesystem::directory_iterator entry(platform::nativePath(directory), error), end; !error && entry != end;
         entry.increment(error)) {
        if (entry->is_regular_file(error))
            files.push_back(entry->path().filename().string());
    }
    return error;
}

Names packagesAmong(const Names& files) {
    return headerNamesAmong(files, true);
}

Names headersAmong(const Names& files) {
    return headerNamesAmong(files, false);
}

bool isPresent(const std::string& directory, const std::string& fileName) {
    std::error_code error;
    // When the path cannot be queried, the answer is false instead of an exception.
    return std::filesystem::exists(platform::nativePath(directory + "\\" + fileName), error);
}

}  // namespace analyze
