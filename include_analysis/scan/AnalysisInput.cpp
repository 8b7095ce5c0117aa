#include "include_analysis/scan/AnalysisInput.h"

#include <algorithm>
#include <unordered_set>
#include <utility>

#include "rootline/IncludeScanner.h"

namespace analyze {

namespace {

const char* const kHeaderEnding = ".h";
const char* const kImplementationEnding = ".cpp";

bool isRead(NodeKind kind) {
    return kind != NodeKind::external;
}

// Gathers the names of an analysis: the files of every name are scanned
// once, to learn what it includes, until no new name turns up. Without
// external names, only the directory's packages join; any other included
// name is left for the analyzer to find missing.
class NameDiscovery {
public:
    NameDiscovery(const std::string& directory, const Names& files, bool external)
        : listed_(files.begin(), files.end()), external_(external) {
        input_.directory = directory;
        input_.directoryFiles = files;
        if (!external) {
            const Names packages = packagesAmong(files);
            directoryPackages_.insert(packages.begin(), packages.end());
        }
    }

    // A package the user named, whatever its files.
    void addNamed(const std::string& name) {
        ++namedCount_;
        if (!input_.kinds.emplace(name, NodeKind::package).second) {
            input_.packageNames.push_back(name);
            return;
        }
        add(name, NodeKind::package);
    }

    // A name whose kind its files decide.
    void addFound(const std::string& name) {
        if (input_.kinds.count(name) != 0 || (!external_ && directoryPackages_.count(name) == 0))
            return;
        const bool header = isThere(name + kHeaderEnding);
        const bool implementation = isThere(name + kImplementationEnding);
        const std::size_t absent = (header ? 0U : 1U) + (implementation ? 0U : 1U);
        const NodeKind kind = absent == 0 ? NodeKind::package : absent == 1 ? NodeKind::header : NodeKind::external;
        input_.kinds.emplace(name, kind);
        add(name, kind);
    }

    void discover() {
        while (!pending_.empty()) {
            const std::string name = pending_.back();
            pending_.pop_back();
            for (const std::string& included : includedNames(name))
                addFound(included);
        }
    }

    // The names the user named stay in front, in their order.
    AnalysisInput take() {
        std::sort(input_.packageNames.begin() + static_cast<std::ptrdiff_t>(namedCount_), input_.packageNames.end());
        std::sort(input_.unreadable.begin(), input_.unreadable.end(),
                  [](const UnreadableFile& first, const UnreadableFile& second) { return first.path < second.path; });
        return std::move(input_);
    }

private:
    // A listed file is there; any other is looked for.
    bool isThere(const std::string& file) const {
        return listed_.count(file) != 0 || isPresent(input_.directory, file);
    }

    void add(const std::string& name, NodeKind kind) {
        input_.packageNames.push_back(name);
        // Each name comes here once. A made-up header lets every name of an
        // analysis with external names resolve.
        std::string header = name + kHeaderEnding;
        if (external_ && listed_.count(header) == 0)
            input_.directoryFiles.push_back(std::move(header));
        if (isRead(kind))
            pending_.push_back(name);
    }

    // What the files of `name` that should be there include: both of a
    // package (named ones whatever is there), those found of a header package.
    Names includedNames(const std::string& name) {
        const bool named = input_.kinds.at(name) == NodeKind::package;
        Names included;
        for (const char* ending : {kHeaderEnding, kImplementationEnding}) {
            const std::string file = name + ending;
            if (!named && !isThere(file))
                continue;
            FileIncludes found = scanFileIncludes(input_.directory + "\\" + file, name);
            if (found.openError)
                input_.unreadable.push_back({file, found.openError.message()});
            included.insert(included.end(), found.names.begin(), found.names.end());
        }
        return included;
    }

    AnalysisInput input_;
    const std::unordered_set<std::string> listed_;
    const bool external_;
    std::unordered_set<std::string> directoryPackages_;
    Names pending_;
    std::size_t namedCount_ = 0;
};

}  // namespace

AnalysisInput discoverInput(const std::string& directory, const Names& packages, const Names& files, bool external) {
    NameDiscovery discovery(directory, files, external);
    for (const std::string& package : packages)
        discovery.addNamed(package);
    if (packages.empty()) {
        for (const std::string& name : packagesAmong(files))
            discovery.addFound(name);
        if (external) {
            for (const std::string& name : headersAmong(files))
                discovery.addFound(name);
        }
    }
    discovery.discover();
    return discovery.take();
}

}  // namespace analyze
