#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace analyze {

// A file or folder that could not be read, with the system's reason.
struct UnreadableFile {
    std::string path;
    std::string reason;
};

// Every regular file under a folder. A directory symlink is followed once:
// a second way into a folder already walked (the root too) is kept as an
// alias, and a link to one of the root's ancestors is not followed.
struct SourceTree {
    // Absolute and in normal form.
    std::filesystem::path root;
    // Relative to root with '/', sorted byte-wise.
    std::vector<std::string> files;
    // Directory symlinks that lead to a folder walked already: the link's
    // path and the folder's path, both relative to root.
    std::vector<std::pair<std::string, std::string>> aliases;
    // Folders below root that could not be listed.
    std::vector<UnreadableFile> unreadable;
    // Every folder walked, root too, by its canonical path (as pathText
    // gives it): its path relative to root.
    std::map<std::string, std::string> folderByRealPath;
};

// Whether a file or folder of the tree, by its path relative to the root
// with '/', is left out of the walk: not listed, and a folder not entered.
using SkipTest = std::function<bool(const std::string&)>;

// Walks `root`, leaving out what `skipped` says; throws BadInput when it is
// missing, not a folder or cannot be listed.
SourceTree walkSourceTree(const std::string& root, const SkipTest& skipped = {});

// Whether `name` ends as a C or C++ file does (.h .hh .hpp .hxx .h++ .inl
// .ipp .c .cc .cpp .cxx .c++).
bool isSourceFileName(std::string_view name);

// `path` in normal form, without a separator at its end.
std::filesystem::path normalPath(const std::filesystem::path& path);

// A path as UTF-8 bytes with '/' (on Linux, the bytes of the name as they
// are), and back.
std::string pathText(const std::filesystem::path& path);
std::filesystem::path textPath(const std::string& text);

}  // namespace analyze
