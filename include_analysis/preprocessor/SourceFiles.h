#pragma once

#include <array>
#include <memory>
#include <mutex>
#include <shared_mutex>
#include <string>
#include <string_view>
#include <unordered_map>

#include "include_analysis/preprocessor/DirectiveScan.h"

namespace preprocessor {

// One file as the walks of a run see it: whether it is there, and once it
// is opened, its directives.
class SourceFile {
public:
    explicit SourceFile(std::string path) : path_(std::move(path)) {}

    // The path it was looked up by, absolute and without "." and "..".
    const std::string& path() const { return path_; }
    // Its directives, read and scanned by the first walk that opens it.
    const ScannedFile& scanned() const;
    // What tells two paths of one file apart from two files: the path with
    // its links resolved. Known once scanned.
    const std::string& identity() const;
    // Why it could not be read, once scanned; empty when it could.
    const std::string& readError() const;

private:
    friend class SourceFiles;
    void load() const;

    std::string path_;
    mutable std::once_flag existsOnce_;
    mutable bool exists_ = false;
    mutable std::once_flag loadOnce_;
    mutable ScannedFile scanned_;
    mutable std::string identity_;
    mutable std::string readError_;
};

// Every file and folder the walks of a run look at, each looked at once
// whichever walk asks first; safe to use from many threads.
class SourceFiles {
public:
    // The regular file at `path` (absolute, normal), or null when there is none.
    const SourceFile* find(const std::string& path);
    // The folder at `path` with its links resolved, empty when it is no folder.
    std::string folderIdentity(const std::string& path);
    // As find, but where a folder or the file is not there as written, the
    // one in its place whose name differs only in case, as Windows finds it.
    const SourceFile* findIgnoringCase(const std::string& path);

private:
    // `path` with each part that is not there as written spelled as a name
    // in its folder that differs only in case; as written where none does.
    std::string spelledAsOnDisk(const std::string& path);
    // A folder's names by their lowered spelling, listed once.
    std::string nameInFolder(const std::string& folder, const std::string& name);

    static constexpr std::size_t kShards = 64;
    // Most lookups find a file already known: they share the lock.
    struct alignas(64) Shard {
        std::shared_mutex mutex;
        std::unordered_map<std::string, std::unique_ptr<SourceFile>> files;
        std::unordered_map<std::string, std::string> folders;
    };
    Shard& shardOf(const std::string& path);

    std::array<Shard, kShards> shards_;
    std::mutex listingsMutex_;
    std::unordered_map<std::string, std::unordered_map<std::string, std::string>> listings_;
};

// The length of the root that `path` starts with before its first '/':
// on Windows a drive ("C:") or a share ("//server/share"), else 0.
std::size_t rootPrefix(std::string_view path);
// Whether `path` starts at a root: '/', or on Windows a drive or a share.
bool isAbsolutePath(std::string_view path);

// `path` absolute (taken from `base` when relative), with "." and ".."
// resolved as written and no doubled '/' (a share's leading "//" kept).
std::string normalPath(std::string_view base, std::string_view path);

// The folder part of an absolute normal path ("/a/b.h" gives "/a", "/x"
// gives "/", on Windows "C:/x" gives "C:/").
std::string folderPart(const std::string& path);

}  // namespace preprocessor
