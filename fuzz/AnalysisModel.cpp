/*
 * Works out from the files' texts which includes each package has and which of them cannot be
 * found. The constructor scans each package into either the direct lists or the missing lists, and
 * builds the literal analysis only when nothing is missing. Otherwise both root lists stay empty
 * and only report() has something to tell.
 */
#include "fuzz/AnalysisModel.h"

#include <algorithm>

#include "fuzz/IncludeModel.h"

namespace fuzz {

AnalysisModel::AnalysisModel(const std::vector<std::string>& packageNames,
                             const std::vector<std::string>& directoryFiles, const DirectoryTexts& texts)
    : packageSet_(packageNames.begin(), packageNames.end()), fileSet_(directoryFiles.begin(), directoryFiles.end()) {
    for (const std::string& package : packageNames)
        scan(package, texts);
    if (somethingMissing())
        return;
    analysis_.emplace(packageNames, direct_, missing_);
    analysis_->findRoots(roots_, cycleRoots_);
}

void AnalysisModel::scan(const std::string& package, const DirectoryTexts& texts) {
    std::vector<std::string> includes;
    for (const char* ending : {".h", ".cpp"}) {
        const auto file = texts.find(package + ending);
        if (file != texts.end())
            expectIncludes(includes, file->second, package);
    }
    // Sorting makes both lists independent of the order of the include lines and of reading .h
    // before .cpp.
    std::sort(includes.begin(), includes.end());
    std::vector<std::string> missing;
    for (const std::string& name : includes) {
        // A name is found only if it is a listed package and its header is in the directory; a
        // .cpp alone is not enough.
        if (packageSet_.count(name) == 0 || fileSet_.count(name + ".h") == 0)
            missing.push_back(name);
    }
    if (missing.empty())
        direct_.emplace(package, includes);
    else
        missing_.emplace(package, missing);
}

std::string AnalysisModel::report() const {
    std::string text;
    for (const auto& [package, names] : missing_) {
        text += "The package whose direct dependency(s) files can not be found in the directory: " + package + "\n";
        for (const std::string& name : names)
            text += "Package missing:\n" + name + "\n";
    }
    return text;
}

// Throws std::bad_optional_access when something was missing, so check somethingMissing() first.
std::vector<std::string> AnalysisModel::dependencies(const std::string& package) const {
    std::vector<std::string> list;
    analysis_.value().collectDependencies(package, list);
    return list;
}

}  // namespace fuzz
