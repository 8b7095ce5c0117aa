#include "include_analysis/scan/TreeScan.h"

#include <algorithm>
#include <cerrno>
#include <fstream>
#include <map>
#include <unordered_set>

#include "common/Text.h"
#include "common/WorkerPool.h"
#include "include_analysis/scan/CompileCommands.h"
#include "platform/FileError.h"

namespace analyze {

namespace fs = std::filesystem;

namespace {

SearchFolders commandLineFolders(const TreeScanOptions& options) {
    SearchFolders folders;
    const auto add = [](std::vector<fs::path>& to, const std::vector<std::string>& from) {
        for (const std::string& folder : from)
            to.push_back(normalPath(fs::absolute(textPath(folder))));
    };
    add(folders.quote, options.quoteDirs);
    add(folders.include, options.includeDirs);
    add(folders.system, options.systemDirs);
    return folders;
}

// The folders of many compilations, each folder once, where it was first
// named: one set of names a list, so that adding costs what is added.
class FolderUnion {
public:
    void add(const SearchFolders& folders) {
        add(folders_.quote, quote_, folders.quote);
        add(folders_.include, include_, folders.include);
        add(folders_.system, system_, folders.system);
        folders_.windowsNames = folders_.windowsNames || folders.windowsNames;
    }
    const SearchFolders& folders() const { return folders_; }

private:
    static void add(std::vector<fs::path>& to, std::unordered_set<std::string>& named,
                    const std::vector<fs::path>& from) {
        for (const fs::path& folder : from) {
            if (named.insert(pathText(folder)).second)
                to.push_back(folder);
        }
    }

    SearchFolders folders_;
    std::unordered_set<std::string> quote_, include_, system_;
};

// The search chain of every file of the tree.
class SearchPlan {
public:
    SearchPlan(const SourceTree& tree, const IncludeResolver& resolver, const TreeScanOptions& options) {
        const SearchFolders commandLine = commandLineFolders(options);
        chainOfFile_.assign(tree.files.size(), 0);
        if (!options.compileCommands) {
            chains_.push_back(resolver.chain(commandLine));
            return;
        }
        const std::vector<CompileEntry> entries = readCompileCommands(*options.compileCommands, options.notice);
        FolderUnion all;
        std::map<std::string, FolderUnion> byFolder;
        std::map<std::size_t, std::size_t> chainOfSource;
        for (const CompileEntry& entry : entries) {
            all.add(entry.folders);
            const std::optional<std::size_t> source = resolver.fileIndexAt(entry.file, entry.folders.windowsNames);
            if (!source || chainOfSource.count(*source) != 0)
                continue;
            byFolder[common::folderOf(tree.files[*source])].add(entry.folders);
            chainOfSource.emplace(*source, add(resolver, entry.folders, commandLine));
        }
        const std::size_t allChain = add(resolver, all.folders(), commandLine);
        std::map<std::string, std::size_t> chainOfFolder;
        for (const auto& [folder, folders] : byFolder)
            chainOfFolder.emplace(folder, add(resolver, folders.folders(), commandLine));
        for (std::size_t file = 0; file < tree.files.size(); ++file) {
            const auto source = chainOfSource.find(file);
            const auto folder = chainOfFolder.find(common::folderOf(tree.files[file]));
            chainOfFile_[file] = source != chainOfSource.end()   ? source->second
                                 : folder != chainOfFolder.end() ? folder->second
                                                                 : allChain;
        }
    }

    const SearchChain& chainOf(std::size_t file) const { return chains_[chainOfFile_[file]]; }

private:
    // The chain of a compilation's folders, then the command line's.
    std::size_t add(const IncludeResolver& resolver, SearchFolders folders, const SearchFolders& commandLine) {
        for (auto list : {&SearchFolders::quote, &SearchFolders::include, &SearchFolders::system})
            (folders.*list).insert((folders.*list).end(), (commandLine.*list).begin(), (commandLine.*list).end());
        chains_.push_back(resolver.chain(folders));
        return chains_.size() - 1;
    }

    std::vector<SearchChain> chains_;
    std::vector<std::size_t> chainOfFile_;
};

// The file's bytes, or the system's reason why they cannot be read.
bool readFile(const fs::path& path, std::string& text, std::string& reason) {
    errno = 0;
    // Unbuffered: the reads below fill a buffer of their own, and most files
    // fit in it whole, so the stream's buffer would only be a copy more.
    std::ifstream in;
    in.rdbuf()->pubsetbuf(nullptr, 0);
    in.open(path, std::ios::binary);
    if (!in) {
        reason = platform::systemErrorText(errno);
        return false;
    }
    char buffer[1 << 16];
    while (in.read(buffer, sizeof buffer) || in.gcount() > 0)
        text.append(buffer, static_cast<std::size_t>(in.gcount()));
    if (in.bad()) {
        reason = platform::systemErrorText(errno);
        return false;
    }
    return true;
}

enum class FileState : unsigned char { notReached, queued, scanned, unreadable, notScanned };

class Scan {
public:
    Scan(const SourceTree& tree, const IncludeResolver& resolver, const SearchPlan& plan)
        : tree_(tree),
          resolver_(resolver),
          plan_(plan),
          states_(tree.files.size(), FileState::notReached),
          includes_(tree.files.size()),
          reasons_(tree.files.size()) {}

    // Scans the C and C++ files, then the files their includes name, until
    // no include names a file not scanned yet.
    void run() {
        std::vector<std::size_t> wave;
        for (std::size_t file = 0; file < tree_.files.size(); ++file) {
            if (isSourceFileName(tree_.files[file]))
                wave.push_back(file);
        }
        while (!wave.empty()) {
            common::forEachIndexInParallel(wave.size(), common::coreCount(), [&](std::size_t i) { scan(wave[i]); });
            wave = reachedFrom(wave);
        }
    }

    TreeScan result() {
        TreeScan scan;
        scan.root = pathText(tree_.root);
        scan.unreadable = tree_.unreadable;
        std::vector<std::size_t> scanIndex(tree_.files.size(), 0);
        for (std::size_t file = 0, at = 0; file < tree_.files.size(); ++file) {
            if (states_[file] != FileState::notReached)
                scanIndex[file] = at++;
        }
        for (std::size_t file = 0; file < tree_.files.size(); ++file) {
            if (states_[file] == FileState::notReached)
                continue;
            for (ResolvedInclude& include : includes_[file]) {
                if (include.resolution == Resolution::inTree)
                    include.targetIndex = scanIndex[include.targetIndex];
            }
            scan.files.push_back(ScannedFile{tree_.files[file], std::move(includes_[file])});
            if (states_[file] == FileState::unreadable)
                scan.unreadable.push_back({tree_.files[file], std::move(reasons_[file])});
            else if (states_[file] == FileState::notScanned)
                scan.notScanned.push_back({tree_.files[file], std::move(reasons_[file])});
        }
        std::sort(scan.unreadable.begin(), scan.unreadable.end(),
                  [](const UnreadableFile& a, const UnreadableFile& b) { return a.path < b.path; });
        return scan;
    }

private:
    void scan(std::size_t file) {
        const std::string& path = tree_.files[file];
        std::string text;
        if (!readFile(tree_.root / textPath(path), text, reasons_[file])) {
            states_[file] = FileState::unreadable;
            return;
        }
        if (text.find('\0') != std::string::npos) {
            states_[file] = FileState::notScanned;
            reasons_[file] = "binary: it holds NUL bytes";
            return;
        }
        const SearchChain& chain = plan_.chainOf(file);
        std::vector<ResolvedInclude>& includes = includes_[file];
        for (const ForcedInclude& forced : chain.forced)
            includes.push_back(resolver_.resolveForced(forced, chain));
        std::vector<IncludeDirective> directives = scanIncludeDirectives(text);
        includes.reserve(includes.size() + directives.size());
        const SearchFolder folder = resolver_.folderOfFile(path);
        for (IncludeDirective& directive : directives)
            includes.push_back(resolver_.resolve(path, folder, chain, std::move(directive)));
        states_[file] = FileState::scanned;
    }

    std::vector<std::size_t> reachedFrom(const std::vector<std::size_t>& wave) {
        std::vector<std::size_t> next;
        for (std::size_t file : wave) {
            for (const ResolvedInclude& include : includes_[file]) {
                if (include.resolution != Resolution::inTree)
                    continue;
                const std::size_t target = include.targetIndex;
                if (states_[target] == FileState::notReached) {
                    states_[target] = FileState::queued;
                    next.push_back(target);
                }
            }
        }
        return next;
    }

    const SourceTree& tree_;
    const IncludeResolver& resolver_;
    const SearchPlan& plan_;
    // One slot per file of the tree, each written by the one thread that
    // scans the file.
    std::vector<FileState> states_;
    std::vector<std::vector<ResolvedInclude>> includes_;
    std::vector<std::string> reasons_;
};

}  // namespace

TreeScan scanTree(const TreeScanOptions& options) {
    const SourceTree tree = walkSourceTree(options.root);
    const IncludeResolver resolver(tree, options.ignoreCase);
    const SearchPlan plan(tree, resolver, options);
    Scan scan(tree, resolver, plan);
    scan.run();
    return scan.result();
}

}  // namespace analyze
