#include "include_analysis/scan/TreeScan.h"

#include <algorithm>
#include <cerrno>
#include <fstream>
#include <map>
#include <unordered_set>

#include "common/Text.h"
#include "common/WorkerPool.h"
#include "include_analysis/graph/Glob.h"
#include "include_analysis/scan/CompileCommands.h"
#include "include_analysis/scan/CompilerFolders.h"
#include "include_analysis/scan/GitIgnore.h"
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

bool holds(const std::vector<std::size_t>& list, std::size_t value) {
    return std::find(list.begin(), list.end(), value) != list.end();
}

bool givesNoFolder(const SearchFolders& folders) {
    return folders.quote.empty() && folders.include.empty() && folders.system.empty();
}

// Where no folder is given at all, the root is one, as an -I: a tree whose
// includes are written from its top resolves them without being told.
SearchFolders rootAsFolder(const SourceTree& tree) {
    SearchFolders folders;
    folders.include.push_back(tree.root);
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

// The search chains of the files of the tree. A source file of the compile
// database is compiled with each of its entries' chains; a file no entry
// names is compiled with the chains of the files that include it, and only
// where none does with its fallback: the entries of its folder's, else of
// all entries. Without a database every file has the one chain of the
// command line. Entries with the same folders share one chain.
class SearchPlan {
public:
    SearchPlan(const SourceTree& tree, const IncludeResolver& resolver, const TreeScanOptions& options)
        : resolver_(resolver), commandLine_(commandLineFolders(options)), entryChains_(tree.files.size()) {
        fallbackOfFile_.assign(tree.files.size(), 0);
        if (!options.compileCommands) {
            chains_.push_back(resolver.chain(givesNoFolder(commandLine_) ? rootAsFolder(tree) : commandLine_));
            return;
        }
        std::vector<CompileEntry> entries = readCompileCommands(*options.compileCommands, options.notice);
        addCompilerFolders(entries, options.notice);
        FolderUnion all;
        std::map<std::string, FolderUnion> byFolder;
        for (const CompileEntry& entry : entries) {
            all.add(entry.folders);
            const std::optional<std::size_t> source = resolver.fileIndexAt(entry.file, entry.folders.windowsNames);
            if (!source)
                continue;
            byFolder[common::folderOf(tree.files[*source])].add(entry.folders);
            std::vector<std::size_t>& chains = entryChains_[*source];
            const std::size_t chain = add(entry.folders);
            if (!holds(chains, chain))
                chains.push_back(chain);
        }
        const std::size_t allChain = add(all.folders());
        std::map<std::string, std::size_t> chainOfFolder;
        for (const auto& [folder, folders] : byFolder)
            chainOfFolder.emplace(folder, add(folders.folders()));
        for (std::size_t file = 0; file < tree.files.size(); ++file) {
            const auto folder = chainOfFolder.find(common::folderOf(tree.files[file]));
            fallbackOfFile_[file] = folder != chainOfFolder.end() ? folder->second : allChain;
        }
    }

    const SearchChain& chain(std::size_t index) const { return chains_[index]; }
    // The chains of the entries that compile `file`, in database order.
    const std::vector<std::size_t>& entryChainsOf(std::size_t file) const { return entryChains_[file]; }
    std::size_t fallbackOf(std::size_t file) const { return fallbackOfFile_[file]; }

private:
    // The chain of a compilation's folders, then the command line's; the
    // one already made when another compilation has the same.
    std::size_t add(SearchFolders folders) {
        for (auto list : {&SearchFolders::quote, &SearchFolders::include, &SearchFolders::system})
            (folders.*list).insert((folders.*list).end(), (commandLine_.*list).begin(), (commandLine_.*list).end());
        const auto [known, added] = chainByKey_.emplace(keyOf(folders), chains_.size());
        if (added)
            chains_.push_back(resolver_.chain(folders));
        return known->second;
    }

    static std::string keyOf(const SearchFolders& folders) {
        std::string key;
        for (const auto* list : {&folders.quote, &folders.include, &folders.system}) {
            for (const fs::path& folder : *list)
                key += pathText(folder) + '\n';
            key += '\0';
        }
        for (const ForcedInclude& forced : folders.forced)
            key += forced.written + '\n' + pathText(forced.folder) + '\0';
        // The same folders name other files where names compare as on Windows.
        key += folders.windowsNames ? 'w' : 'p';
        return key;
    }

    const IncludeResolver& resolver_;
    SearchFolders commandLine_;
    std::vector<SearchChain> chains_;
    std::unordered_map<std::string, std::size_t> chainByKey_;
    std::vector<std::vector<std::size_t>> entryChains_;
    std::vector<std::size_t> fallbackOfFile_;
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

enum class FileState : unsigned char { notRead, scanned, unreadable, notScanned };

bool sameAnswer(const ResolvedInclude& a, const ResolvedInclude& b) {
    return a.resolution == b.resolution && a.target == b.target;
}

bool isFound(const ResolvedInclude& include) {
    return include.resolution == Resolution::inTree || include.resolution == Resolution::external;
}

// What one include of a file gives in every chain it is compiled with, each
// answer once.
struct Answers {
    std::vector<ResolvedInclude> found;
    // How the include leads nowhere, while no chain finds it.
    std::optional<ResolvedInclude> nowhere;

    void add(ResolvedInclude answer) {
        if (!isFound(answer)) {
            if (!nowhere)
                nowhere = std::move(answer);
        } else if (std::none_of(found.begin(), found.end(),
                                [&](const ResolvedInclude& known) { return sameAnswer(known, answer); })) {
            found.push_back(std::move(answer));
        }
    }

    // Every file it leads to; only where it leads to none, why.
    void moveInto(std::vector<ResolvedInclude>& includes) {
        if (found.empty() && nowhere)
            includes.push_back(std::move(*nowhere));
        for (ResolvedInclude& answer : found)
            includes.push_back(std::move(answer));
    }
};

// Everything known of one file of the tree; each written by the one thread
// that scans the file in a wave.
struct FileScan {
    FileState state = FileState::notRead;
    std::string reason;
    std::vector<IncludeDirective> directives;
    // The chains the file was resolved with, and those it is still to be.
    std::vector<std::size_t> chains;
    std::vector<std::size_t> pending;
    // Its compilations' own chains, whose forced includes it gets.
    std::vector<std::size_t> ownChains;
    std::vector<Answers> forced;
    std::vector<Answers> answers;
    // The files of the tree its includes led to in the last wave, each with
    // the chain that found it.
    std::vector<std::pair<std::size_t, std::size_t>> reached;
};

class Scan {
public:
    Scan(const SourceTree& tree, const IncludeResolver& resolver, const SearchPlan& plan)
        : tree_(tree), resolver_(resolver), plan_(plan), files_(tree.files.size()) {}

    // The compilations of the database first, through every file they
    // include; then the C and C++ files that none of them reached, each
    // with its fallback chain, through what they include.
    void run() {
        std::vector<std::size_t> compiled;
        for (std::size_t file = 0; file < tree_.files.size(); ++file) {
            for (const std::size_t chain : plan_.entryChainsOf(file))
                compileWith(file, chain, compiled);
        }
        runWaves(std::move(compiled));
        std::vector<std::size_t> unreached;
        for (std::size_t file = 0; file < tree_.files.size(); ++file) {
            if (isSourceFileName(tree_.files[file]) && files_[file].chains.empty())
                compileWith(file, plan_.fallbackOf(file), unreached);
        }
        runWaves(std::move(unreached));
    }

    TreeScan result() {
        TreeScan scan;
        scan.root = pathText(tree_.root);
        scan.unreadable = tree_.unreadable;
        std::vector<std::size_t> scanIndex(tree_.files.size(), 0);
        for (std::size_t file = 0, at = 0; file < tree_.files.size(); ++file) {
            if (files_[file].state != FileState::notRead)
                scanIndex[file] = at++;
        }
        for (std::size_t file = 0; file < tree_.files.size(); ++file) {
            FileScan& scanned = files_[file];
            if (scanned.state == FileState::notRead)
                continue;
            std::vector<ResolvedInclude> includes;
            for (Answers& answers : scanned.forced)
                answers.moveInto(includes);
            for (Answers& answers : scanned.answers)
                answers.moveInto(includes);
            for (ResolvedInclude& include : includes) {
                if (include.resolution == Resolution::inTree)
                    include.targetIndex = scanIndex[include.targetIndex];
            }
            scan.files.push_back(ScannedFile{tree_.files[file], std::move(includes)});
            if (scanned.state == FileState::unreadable)
                scan.unreadable.push_back({tree_.files[file], std::move(scanned.reason)});
            else if (scanned.state == FileState::notScanned)
                scan.notScanned.push_back({tree_.files[file], std::move(scanned.reason)});
        }
        std::sort(scan.unreadable.begin(), scan.unreadable.end(),
                  [](const UnreadableFile& a, const UnreadableFile& b) { return a.path < b.path; });
        return scan;
    }

private:
    void compileWith(std::size_t file, std::size_t chain, std::vector<std::size_t>& wave) {
        FileScan& scanned = files_[file];
        if (!holds(scanned.ownChains, chain))
            scanned.ownChains.push_back(chain);
        reach(file, chain, wave);
    }

    // Queues `file` for `chain` unless it was resolved with it already; each
    // file is in a wave once.
    void reach(std::size_t file, std::size_t chain, std::vector<std::size_t>& wave) {
        FileScan& scanned = files_[file];
        if (holds(scanned.chains, chain) || holds(scanned.pending, chain))
            return;
        if (scanned.pending.empty())
            wave.push_back(file);
        scanned.pending.push_back(chain);
    }

    void runWaves(std::vector<std::size_t> wave) {
        while (!wave.empty()) {
            common::forEachIndexInParallel(wave.size(), common::coreCount(), [&](std::size_t i) { scan(wave[i]); });
            std::vector<std::size_t> next;
            for (const std::size_t file : wave) {
                for (const auto& [target, chain] : files_[file].reached)
                    reach(target, chain, next);
                files_[file].reached.clear();
            }
            wave = std::move(next);
        }
    }

    // Read once, at the first chain; resolved again for every chain after.
    void scan(std::size_t file) {
        FileScan& scanned = files_[file];
        if (scanned.state == FileState::notRead)
            read(file);
        const std::vector<std::size_t> pending = std::move(scanned.pending);
        scanned.pending.clear();
        scanned.chains.insert(scanned.chains.end(), pending.begin(), pending.end());
        if (scanned.state != FileState::scanned)
            return;
        const SearchFolder folder = resolver_.folderOfFile(tree_.files[file]);
        for (const std::size_t index : pending) {
            const SearchChain& chain = plan_.chain(index);
            if (holds(scanned.ownChains, index)) {
                for (const ForcedInclude& forced : chain.forced)
                    answer(scanned, forcedSlot(scanned, forced), index, resolver_.resolveForced(forced, chain));
            }
            for (std::size_t at = 0; at < scanned.directives.size(); ++at)
                answer(scanned, scanned.answers[at], index,
                       resolver_.resolve(tree_.files[file], folder, chain, scanned.directives[at]));
        }
    }

    static Answers& forcedSlot(FileScan& scanned, const ForcedInclude& forced) {
        for (Answers& answers : scanned.forced) {
            const ResolvedInclude& first = answers.found.empty() ? *answers.nowhere : answers.found.front();
            if (first.directive.written == forced.written)
                return answers;
        }
        return scanned.forced.emplace_back();
    }

    static void answer(FileScan& scanned, Answers& answers, std::size_t chain, ResolvedInclude include) {
        if (include.resolution == Resolution::inTree)
            scanned.reached.emplace_back(include.targetIndex, chain);
        answers.add(std::move(include));
    }

    void read(std::size_t file) {
        FileScan& scanned = files_[file];
        std::string text;
        if (!readFile(tree_.root / textPath(tree_.files[file]), text, scanned.reason)) {
            scanned.state = FileState::unreadable;
            return;
        }
        if (text.find('\0') != std::string::npos) {
            scanned.state = FileState::notScanned;
            scanned.reason = "binary: it holds NUL bytes";
            return;
        }
        scanned.directives = scanIncludeDirectives(text);
        scanned.answers.resize(scanned.directives.size());
        scanned.state = FileState::scanned;
    }

    const SourceTree& tree_;
    const IncludeResolver& resolver_;
    const SearchPlan& plan_;
    std::vector<FileScan> files_;
};

}  // namespace

SourceTree listScannedTree(const TreeScanOptions& options) {
    const std::vector<Glob> skip(options.skip.begin(), options.skip.end());
    std::optional<GitIgnore> ignored;
    if (options.skipGitIgnored)
        ignored.emplace(textPath(options.root));
    const SkipTest skipped = [&](const std::string& relative) {
        return std::any_of(skip.begin(), skip.end(), [&](const Glob& glob) { return glob.matches(relative); }) ||
               (ignored && ignored->ignores(relative));
    };
    return walkSourceTree(options.root, skip.empty() && !ignored ? SkipTest() : skipped);
}

TreeScan scanTree(const TreeScanOptions& options) {
    const SourceTree tree = listScannedTree(options);
    const IncludeResolver resolver(tree, options.ignoreCase);
    const SearchPlan plan(tree, resolver, options);
    Scan scan(tree, resolver, plan);
    scan.run();
    return scan.result();
}

}  // namespace analyze
