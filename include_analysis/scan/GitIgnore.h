#pragma once

#include <filesystem>
#include <memory>
#include <string>

namespace analyze {

// What git ignores in the work tree that holds a folder: its .gitignore
// files, .git/info/exclude and the user's excludes file, read by libgit2 as
// git reads them. Where the build has no libgit2 (the Windows build) or the
// folder is in no work tree, nothing is ignored.
class GitIgnore {
public:
    explicit GitIgnore(const std::filesystem::path& folder);
    ~GitIgnore();
    GitIgnore(const GitIgnore&) = delete;
    GitIgnore& operator=(const GitIgnore&) = delete;

    // Whether git ignores the file or folder at `relative`, a path below the
    // folder with '/'.
    bool ignores(const std::string& relative) const;

private:
    struct Repository;
    std::unique_ptr<Repository> repository_;
};

}  // namespace analyze
