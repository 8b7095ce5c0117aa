#include "tools/analyze/AnalysisInput.h"

#include <algorithm>
#include <unordered_set>
#include <utility>

#include "rootline/DependencyAnalyzer.h"
#include "tools/analyze/MissingReport.h"
#include "tools/analyze/ScannerMessages.h"

namespace analyze {

namespace {

const char* const kHeaderEnding = ".h";
const char* const kImplementationEnding = ".cpp";

bool isRead(NameKind kind) {
    return kind != NameKind::external;
}

// Gathers the names of an analysis with external names: every name is
// scanned once by an analyzer of its own, to learn what it includes, until
// no new name turns up.
class NameDiscovery {
public:
    NameDiscovery(const std::string& directory, const Names& files) : listed_(files.begin(), files.end()) {
        input_.directory = directory;
        input_.directoryFiles = files;
    }

    // A package the user named, whatever its files.
    void addNamed(const std::string& name) {
        ++namedCount_;
        if (!input_.kinds.emplace(name, NameKind::package).second) {
            input_.packageNames.push_back(name);
            return;
        }
        add(name, NameKind::package);
    }

    // A name whose kind its files decide.
    void addFound(const std::string& name) {
        if (input_.kinds.count(name) != 0)
            return;
        const bool header = isThere(name + kHeaderEnding);
        const bool implementation = isThere(name + kImplementationEnding);
        const std::size_t absent = (header ? 0U : 1U) + (implementation ? 0U : 1U);
        const NameKind kind = absent == 0 ? NameKind::package : absent == 1 ? NameKind::header : NameKind::external;
        input_.kinds.emplace(name, kind);
        input_.absentFiles += absent;
        add(name, kind);
    }

    void discover() {
        while (!pending_.empty()) {
            const Names round = std::exchange(pending_, Names());
            for (const auto& entry : includedUnknownNames(round)) {
                for (const std::string& name : entry.second)
                    addFound(name);
            }
        }
    }

    // The names the user named stay in front, in their order.
    AnalysisInput take() {
        std::sort(input_.packageNames.begin() + static_cast<std::ptrdiff_t>(namedCount_), input_.packageNames.end());
        return std::move(input_);
    }

private:
    // A listed file is there; any other is looked for.
    bool isThere(const std::string& file) const {
        return listed_.count(file) != 0 || isPresent(input_.directory, file);
    }

    void add(const std::string& name, NameKind kind) {
        input_.packageNames.push_back(name);
        // Each name comes here once.
        std::string header = name + kHeaderEnding;
        if (listed_.count(header) == 0)
            input_.directoryFiles.push_back(std::move(header));
        if (isRead(kind))
            pending_.push_back(name);
    }

    // What the names of `round` include beyond themselves, package by
    // package. The scanner's messages are the final analysis's to give.
    DependencyMap includedUnknownNames(const Names& round) const {
        DependencyAnalyzer analyzer;
        bool missing = false;
        {
            const StandardErrorCapture ignored;
            missing = analyzer.analyze(input_.directory, round, input_.directoryFiles);
        }
        return missing ? parseMissingReport(missingReportOf(analyzer)) : DependencyMap();
    }

    AnalysisInput input_;
    const std::unordered_set<std::string> listed_;
    Names pending_;
    std::size_t namedCount_ = 0;
};

}  // namespace

const char* kindName(NameKind kind) {
    switch (kind) {
    case NameKind::package: return "package";
    case NameKind::header: return "header";
    case NameKind::external: return "external";
    }
    return "";
}

AnalysisInput plainInput(const std::string& directory, const Names& packages, const Names& files) {
    AnalysisInput input;
    input.directory = directory;
    input.packageNames = packages;
    input.directoryFiles = files;
    for (const std::string& package : packages)
        input.kinds.emplace(package, NameKind::package);
    return input;
}

AnalysisInput externalInput(const std::string& directory, const Names& packages, const Names& files) {
    NameDiscovery discovery(directory, files);
    for (const std::string& package : packages)
        discovery.addNamed(package);
    if (packages.empty()) {
        for (const Names& start : {packagesAmong(files), headersAmong(files)}) {
            for (const std::string& name : start)
                discovery.addFound(name);
        }
    }
    discovery.discover();
    return discovery.take();
}

}  // namespace analyze
