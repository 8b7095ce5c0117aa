#pragma once

#include <cstddef>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "include_analysis/scan/IncludeDirectives.h"
#include "include_analysis/scan/SourceTree.h"

namespace analyze {

// Whether the file system compares names without regard to case, as
// Windows's does.
#ifdef _WIN32
inline constexpr bool kFileNamesIgnoreCase = true;
#else
inline constexpr bool kFileNamesIgnoreCase = false;
#endif

// inTree: a file of the tree. external: a file outside the tree, or an angled
// name found in no folder (like <vector>). missing: a quoted name found
// nowhere. unresolved: a macro include, never guessed.
enum class Resolution { inTree, external, missing, unresolved };

struct ResolvedInclude {
    IncludeDirective directive;
    Resolution resolution = Resolution::missing;
    // inTree: the file's path relative to the root with '/'. external: its
    // absolute path when it was found outside the tree, else the name as
    // written. missing, unresolved: the name as written.
    std::string target;
    // Missing because what the name leads to is a folder, not a file.
    bool namesFolder = false;
    // inTree: the index of the target in the list of files it was found in,
    // so that it needs no looking up again.
    std::size_t targetIndex = 0;
};

// The search folders of a compilation, absolute, in command-line order.
struct ForcedInclude {
    std::string written;
    // The working folder of the compilation, searched first.
    std::filesystem::path folder;
};
struct SearchFolders {
    std::vector<std::filesystem::path> quote, include, system;
    // -include FILE: an include of the source file before its first line.
    std::vector<ForcedInclude> forced;
    // Names compare without regard to case and '\' separates folders, as
    // on Windows, for the includes this compilation makes (cl, clang-cl).
    bool windowsNames = false;
};

// A folder to look in: in the tree (its path relative to the root) or not.
struct SearchFolder {
    std::filesystem::path absolute;
    std::optional<std::string> inTree;
};

// The folders an include searches after the including file's own: the quote
// folders, then the include folders, then the system folders.
struct SearchChain {
    std::vector<SearchFolder> folders;
    // Where an angled name starts.
    std::size_t angledStart = 0;
    std::vector<ForcedInclude> forced;
    // Made of SearchFolders with Windows names.
    bool windowsNames = false;
};

// Finds what includes name, as a compiler does: a quoted name in the
// including file's folder and then along the chain, an angled one from the
// chain's include folders on; #include_next goes on after the folder the
// including file lies in. Files of the tree are found in the tree's list
// (names compared without regard to case when asked), files outside it on
// the disk; a name with ".." in it climbs through the folders on the disk,
// as the system opens it. A chain of folders with Windows names is searched
// as when case is ignored. Safe to use from several threads at once.
class IncludeResolver {
public:
    IncludeResolver(const SourceTree& tree, bool ignoreCase);

    // The chain of `folders`, each folder searched once.
    SearchChain chain(const SearchFolders& folders) const;
    // The folder a file of the tree lies in, which its quoted includes search
    // first: made once for all of a file's includes.
    SearchFolder folderOfFile(const std::string& file) const;
    ResolvedInclude resolve(const std::string& includingFile, const SearchFolder& includingFolder,
                            const SearchChain& chain, IncludeDirective directive) const;
    ResolvedInclude resolveForced(const ForcedInclude& forced, const SearchChain& chain) const;
    // The index in the tree's files of a path relative to the root, and of
    // an absolute path (named as on Windows when asked).
    std::optional<std::size_t> fileIndex(const std::string& relative) const;
    std::optional<std::size_t> fileIndexAt(const std::filesystem::path& absolute, bool windowsNames = false) const;

private:
    struct Found {
        Resolution resolution;
        std::string target;
        std::size_t index = 0;
    };

    SearchFolder folderAt(const std::filesystem::path& absolute) const;
    std::optional<std::string> relativeToRoot(const std::filesystem::path& absolute) const;
    std::optional<Found> lookIn(const SearchFolder& folder, const std::string& written,
                                std::optional<std::size_t> climb) const;
    std::optional<Found> lookAt(const std::filesystem::path& absolute) const;
    // Where the last ".." of `name` starts when it climbs through the
    // folders on the disk; none when it needs no climb.
    std::optional<std::size_t> climbThroughFolders(const std::string& name) const;
    std::optional<Found> lookThroughFolders(const std::filesystem::path& base, const std::string& written,
                                            std::size_t climb) const;
    std::optional<std::filesystem::path> realFolder(const std::filesystem::path& folder) const;
    std::optional<std::size_t> treeFile(const std::string& relative) const;
    ResolvedInclude search(IncludeDirective directive, const std::optional<SearchFolder>& own, const SearchChain& chain,
                           std::size_t start) const;
    bool namesFolder(const IncludeDirective& directive, const std::optional<SearchFolder>& own,
                     const SearchChain& chain, std::size_t start) const;
    std::string fold(std::string text) const;
    // The resolver of a chain: this one, or its twin that ignores case.
    const IncludeResolver& resolverFor(bool windowsNames) const;

    const SourceTree& tree_;
    bool ignoreCase_;
    std::string rootText_;
    std::unordered_map<std::string, std::size_t> files_;
    mutable std::mutex diskMutex_;
    mutable std::unordered_map<std::string, bool> diskFiles_;
    mutable std::unordered_map<std::string, std::optional<std::filesystem::path>> realFolders_;
    // Made when first asked for: most trees have no Windows names.
    mutable std::once_flag twinMade_;
    mutable std::unique_ptr<IncludeResolver> ignoringCase_;
};

}  // namespace analyze
