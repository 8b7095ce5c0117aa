#include "fuzz/AnalysisModel.h"

#include <algorithm>

#include "fuzz/IncludeModel.h"

namespace fuzz {

namespace {

bool contains(const std::vector<std::string>& list, const std::string& name) {
    return std::find(list.begin(), list.end(), name) != list.end();
}

}  // namespace

AnalysisModel::AnalysisModel(const std::vector<std::string>& packageNames,
                             const std::vector<std::string>& directoryFiles, const DirectoryTexts& texts)
    : packageNames_(packageNames),
      packageSet_(packageNames.begin(), packageNames.end()),
      fileSet_(directoryFiles.begin(), directoryFiles.end()) {
    for (const std::string& package : packageNames_)
        scan(package, texts);
    if (somethingMissing())
        return;
    for (const std::string& package : packageNames_) {
        std::set<std::string> entered{package};
        std::vector<std::string> list;
        walk(package, reachesCycle(package), entered, list);
        indirect_.emplace(package, list);
    }
    findRoots();
}

void AnalysisModel::scan(const std::string& package, const DirectoryTexts& texts) {
    std::vector<std::string> includes;
    for (const char* ending : {".h", ".cpp"}) {
        const auto file = texts.find(package + ending);
        if (file != texts.end())
            expectIncludes(includes, file->second, package);
    }
    std::sort(includes.begin(), includes.end());
    std::vector<std::string> missing;
    for (const std::string& name : includes) {
        if (packageSet_.count(name) == 0 || fileSet_.count(name + ".h") == 0)
            missing.push_back(name);
    }
    if (missing.empty())
        direct_.emplace(package, includes);
    else
        missing_.emplace(package, missing);
}

bool AnalysisModel::listsEachOther(const std::string& first, const std::string& second) const {
    return contains(direct_.at(first), second) && contains(direct_.at(second), first);
}

bool AnalysisModel::isFollowed(const std::string& from, const std::string& to) const {
    return contains(direct_.at(from), to) && !listsEachOther(from, to);
}

// Whether a cycle of followed edges can be reached from `package`: some
// package reachable from it reaches itself again.
bool AnalysisModel::reachesCycle(const std::string& package) const {
    const auto reachable = [&](const std::string& start) {
        std::set<std::string> seen;
        std::vector<std::string> pending{start};
        while (!pending.empty()) {
            const std::string from = pending.back();
            pending.pop_back();
            for (const std::string& to : direct_.at(from)) {
                if (isFollowed(from, to) && seen.insert(to).second)
                    pending.push_back(to);
            }
        }
        return seen;
    };
    std::set<std::string> candidates = reachable(package);
    candidates.insert(package);
    return std::any_of(candidates.begin(), candidates.end(),
                       [&](const std::string& name) { return reachable(name).count(name) != 0; });
}

void AnalysisModel::walk(const std::string& package, bool descendOnce, std::set<std::string>& entered,
                         std::vector<std::string>& list) const {
    for (const std::string& name : direct_.at(package)) {
        if (listsEachOther(name, package))
            continue;
        const std::vector<std::string>& names = direct_.at(name);
        list.insert(list.end(), names.begin(), names.end());
        if (descendOnce && !entered.insert(name).second)
            continue;
        walk(name, descendOnce, entered, list);
    }
}

bool AnalysisModel::isListedInAny(const std::string& name, const Lists& lists) const {
    return std::any_of(lists.begin(), lists.end(), [&](const auto& entry) { return contains(entry.second, name); });
}

void AnalysisModel::findRoots() {
    for (const std::string& package : packageNames_) {
        if (!isListedInAny(package, direct_) && !isListedInAny(package, indirect_))
            roots_.push_back(package);
    }
    for (const std::string& package : packageNames_) {
        bool candidate = true;
        for (const std::string& other : packageNames_) {
            if (other == package)
                continue;
            if (isListedInAny(package, indirect_) ||
                (contains(direct_.at(other), package) && !contains(direct_.at(package), other))) {
                candidate = false;
                break;
            }
        }
        if (candidate && !contains(roots_, package))
            cycleRoots_.push_back(package);
    }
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

std::vector<std::string> AnalysisModel::dependencies(const std::string& package) const {
    std::vector<std::string> list = indirect_.at(package);
    const std::vector<std::string>& names = direct_.at(package);
    list.insert(list.end(), names.begin(), names.end());
    return list;
}

}  // namespace fuzz
