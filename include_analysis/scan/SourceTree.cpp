#include "include_analysis/scan/SourceTree.h"

#include <algorithm>
#include <array>

#include "include_analysis/scan/BadInput.h"

namespace analyze {

namespace fs = std::filesystem;

namespace {

// A folder to list: where it is, its path relative to the root and, once
// known, its canonical path.
struct Folder {
    fs::path location;
    std::string relative;
    fs::path real;
};

std::string childPath(const std::string& folder, const std::string& name) {
    return folder.empty() ? name : folder + "/" + name;
}

bool contains(const fs::path& ancestor, const fs::path& path) {
    const std::string outer = pathText(ancestor);
    const std::string inner = pathText(path);
    return inner == outer || (inner.compare(0, outer.size(), outer) == 0 &&
                              (outer.back() == '/' || (inner.size() > outer.size() && inner[outer.size()] == '/')));
}

class TreeWalk {
public:
    TreeWalk(SourceTree& tree, const SkipTest& skipped) : tree_(tree), skipped_(skipped) {}

    // Lists every folder reached from `start`; directory symlinks wait until
    // the real folders are walked, so that a folder is named by its own path
    // rather than by a link's.
    void run(Folder start) {
        canonicalRoot_ = fs::canonical(start.location);
        start.real = canonicalRoot_;
        tree_.folderByRealPath.emplace(pathText(canonicalRoot_), start.relative);
        std::vector<Folder> folders{std::move(start)};
        while (!folders.empty()) {
            while (!folders.empty()) {
                Folder folder = std::move(folders.back());
                folders.pop_back();
                list(folder, folders);
            }
            std::sort(links_.begin(), links_.end(),
                      [](const Folder& a, const Folder& b) { return a.relative < b.relative; });
            for (Folder& link : links_)
                follow(std::move(link), folders);
            links_.clear();
        }
        std::sort(tree_.files.begin(), tree_.files.end());
        std::sort(tree_.aliases.begin(), tree_.aliases.end());
    }

private:
    void list(const Folder& folder, std::vector<Folder>& folders) {
        std::error_code error;
        for (fs::directory_iterator entry(folder.location, error), end; !error && entry != end;
             entry.increment(error)) {
            std::string relative;
            try {
                relative = childPath(folder.relative, pathText(entry->path().filename()));
            } catch (const std::exception& unnamed) {
                tree_.unreadable.push_back({childPath(folder.relative, "?"), unnamed.what()});
                continue;
            }
            if (skipped_ && skipped_(relative))
                continue;
            add(Folder{entry->path(), std::move(relative), {}}, *entry, folders, folder.real);
        }
        if (error)
            tree_.unreadable.push_back({folder.relative.empty() ? "." : folder.relative, error.message()});
    }

    // Files, folders and links to folders; anything else (a dangling link,
    // a pipe, a device) is no source file.
    // The entry's own questions take the kind the listing gave, asking the
    // file system only for a link (one stat less per file). A folder that
    // is no link is where its parent really is: its canonical path needs no
    // asking, which on a deep tree would read every step of the path again.
    void add(Folder found, const fs::directory_entry& entry, std::vector<Folder>& folders, const fs::path& parentReal) {
        std::error_code error;
        if (entry.is_regular_file(error)) {
            tree_.files.push_back(std::move(found.relative));
        } else if (entry.is_directory(error)) {
            if (entry.is_symlink(error)) {
                links_.push_back(std::move(found));
                return;
            }
            found.real = parentReal / found.location.filename();
            if (markVisited(found))
                folders.push_back(std::move(found));
        }
    }

    void follow(Folder link, std::vector<Folder>& folders) {
        std::error_code error;
        link.real = fs::canonical(link.location, error);
        if (error || (link.real != canonicalRoot_ && contains(link.real, canonicalRoot_)))
            return;
        if (markVisited(link))
            folders.push_back(std::move(link));
    }

    // Whether the folder is new; else it is recorded as an alias.
    bool markVisited(const Folder& folder) {
        const auto [visited, added] = tree_.folderByRealPath.emplace(pathText(folder.real), folder.relative);
        if (!added)
            tree_.aliases.emplace_back(folder.relative, visited->second);
        return added;
    }

    SourceTree& tree_;
    const SkipTest& skipped_;
    fs::path canonicalRoot_;
    std::vector<Folder> links_;
};

}  // namespace

#ifdef _WIN32
namespace {

bool isSlash(wchar_t c) {
    return c == L'/' || c == L'\\';
}

// The length of the share ("\\server\share") a path starts with, 0 when
// it has none. MinGW's library knows no such root: its normal and generic
// forms drop the leading pair of separators, which then names a folder of
// the drive.
std::size_t shareLength(const std::wstring& native) {
    if (native.size() < 3 || !isSlash(native[0]) || !isSlash(native[1]) || isSlash(native[2]))
        return 0;
    std::size_t end = native.find_first_of(L"/\\", 2);
    end = end == std::wstring::npos ? end : native.find_first_of(L"/\\", end + 1);
    return end == std::wstring::npos ? native.size() : end;
}

}  // namespace
#endif

fs::path normalPath(const fs::path& path) {
#ifdef _WIN32
    if (const std::size_t share = shareLength(path.native())) {
        const std::wstring& native = path.native();
        const std::wstring rest = native.substr(share);
        const std::wstring normalRest = rest.empty() ? rest : normalPath(fs::path(rest)).native();
        return fs::path(native.substr(0, share) + (normalRest.size() == 1 ? std::wstring() : normalRest))
            .make_preferred();
    }
#endif
    fs::path normal = path.lexically_normal();
    if (!normal.has_filename() && normal.has_relative_path())
        normal = normal.parent_path();
    return normal;
}

std::string pathText(const fs::path& path) {
#ifdef _WIN32
    if (shareLength(path.native()) != 0) {
        std::string text = path.u8string();
        std::replace(text.begin(), text.end(), '\\', '/');
        return text;
    }
#endif
    return path.generic_u8string();
}

fs::path textPath(const std::string& text) {
    return fs::u8path(text);
}

bool isSourceFileName(std::string_view name) {
    static constexpr std::array<std::string_view, 12> kEndings = {".h",   ".hh", ".hpp", ".hxx", ".h++", ".inl",
                                                                  ".ipp", ".c",  ".cc",  ".cpp", ".cxx", ".c++"};
    const std::size_t dot = name.rfind('.');
    return dot != std::string_view::npos && dot != 0 && name[dot - 1] != '/' &&
           std::find(kEndings.begin(), kEndings.end(), name.substr(dot)) != kEndings.end();
}

SourceTree walkSourceTree(const std::string& root, const SkipTest& skipped) {
    std::error_code error;
    SourceTree tree;
    tree.root = normalPath(fs::absolute(textPath(root), error));
    const fs::file_status status = fs::status(tree.root, error);
    if (error)
        throw BadInput(root + ": " + error.message());
    if (!fs::is_directory(status))
        throw BadInput(root + ": not a directory");
    fs::directory_iterator probe(tree.root, error);
    if (error)
        throw BadInput(root + ": " + error.message());
    TreeWalk(tree, skipped).run(Folder{tree.root, "", {}});
    return tree;
}

}  // namespace analyze
