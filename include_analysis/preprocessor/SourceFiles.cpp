/*
 * Answers which files and folders exist, remembers each answer, and scans a file's directives when
 * they are first needed. A lookup hashes the path to a shard, searches it under the shared lock
 * and adds a missing entry under the exclusive one; the disk is checked outside both. The lookup
 * that ignores case repairs a path part by part from folder listings, which have a mutex of their
 * own. The path helpers at the end work on text alone and give the maps one spelling per path.
 */
#include "include_analysis/preprocessor/SourceFiles.h"

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <vector>

#include "platform/FileError.h"

namespace preprocessor {

namespace fs = std::filesystem;

// Callers that arrive during the load wait for it, and later ones read the members without a lock.
// If load throws, the flag stays unset and the next caller tries again.
const ScannedFile& SourceFile::scanned() const {
    std::call_once(loadOnce_, [this] { load(); });
    return scanned_;
}

const std::string& SourceFile::identity() const {
    // Called for its side effect: before the load identity_ is empty, and readError_ below would
    // look like success.
    scanned();
    return identity_;
}

const std::string& SourceFile::readError() const {
    scanned();
    return readError_;
}

void SourceFile::load() const {
    std::ifstream in(path_, std::ios::binary);
    if (!in) {
        // errno has to be read before another library call can change it.
        readError_ = platform::systemErrorText(errno);
        // Even an unreadable file needs an identity of its own, or all such files would count as
        // one.
        identity_ = path_;
        return;
    }
    // The extra parentheses keep this from being parsed as a function declaration.
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    scanned_ = scanDirectives(text);
    std::error_code error;
    const fs::path resolved = fs::canonical(path_, error);
    identity_ = error ? path_ : resolved.string();
}

SourceFiles::Shard& SourceFiles::shardOf(const std::string& path) {
    return shards_[std::hash<std::string>()(path) % kShards];
}

// The returned pointer stays valid while the map grows, because a rehash moves the unique_ptr and
// not the SourceFile. Absent files get an entry too, so a search that misses in a folder asks the
// disk once per path.
const SourceFile* SourceFiles::find(const std::string& path) {
    Shard& shard = shardOf(path);
    SourceFile* file = nullptr;
    {
        const std::shared_lock<std::shared_mutex> lock(shard.mutex);
        const auto known = shard.files.find(path);
        if (known != shard.files.end())
            file = known->second.get();
    }
    if (file == nullptr) {
        const std::lock_guard<std::shared_mutex> lock(shard.mutex);
        std::unique_ptr<SourceFile>& entry = shard.files[path];
        // Another thread may have added the path between the two locks; replacing its entry would
        // destroy a SourceFile that thread already uses.
        if (!entry)
            entry = std::make_unique<SourceFile>(path);
        file = entry.get();
    }
    // Done after the shard's lock is released, so a slow disk holds up only callers of this same
    // path. An error counts as no file.
    std::call_once(file->existsOnce_, [file] {
        std::error_code error;
        file->exists_ = fs::is_regular_file(file->path_, error);
    });
    return file->exists_ ? file : nullptr;
}

std::string SourceFiles::folderIdentity(const std::string& path) {
    Shard& shard = shardOf(path);
    {
        const std::shared_lock<std::shared_mutex> lock(shard.mutex);
        const auto known = shard.folders.find(path);
        if (known != shard.folders.end())
            return known->second;
    }
    std::error_code error;
    std::string identity;
    if (fs::is_directory(path, error)) {
        const fs::path resolved = fs::canonical(path, error);
        identity = error ? path : resolved.string();
    }
    const std::lock_guard<std::shared_mutex> lock(shard.mutex);
    // Two threads may both have resolved the folder; emplace keeps the first result. An empty
    // identity is stored as well, so a path that is no folder is remembered.
    shard.folders.emplace(path, identity);
    return identity;
}

const SourceFile* SourceFiles::findIgnoringCase(const std::string& path) {
#ifdef _WIN32
    // Windows finds a file in any case; the path is named as the disk spells it.
    return find(spelledAsOnDisk(path));
#else
    // The exact spelling goes first, so it wins over a neighbour that differs in case, and folders
    // are listed only after a miss.
    if (const SourceFile* file = find(path))
        return file;
    const std::string spelled = spelledAsOnDisk(path);
    return spelled == path ? nullptr : find(spelled);
#endif
}

// With "/src/inc/a.h" on disk, "/src/INC/A.h" first has its folder repaired to "/src/inc" by the
// recursive call, then its name to "a.h". The recursion ends at the root, which is its own
// folderPart.
std::string SourceFiles::spelledAsOnDisk(const std::string& path) {
    std::string folder = folderPart(path);
    if (folder == path)
        return path;
    // A root folder such as "/" already ends in the separator; any other folder is followed by one
    // to skip.
    const std::string name = path.substr(folder.back() == '/' ? folder.size() : folder.size() + 1);
#ifdef _WIN32
    // Here a folder exists under any case, so its existence says nothing about its spelling and
    // each level is looked up.
    folder = spelledAsOnDisk(folder);
#else
    if (folderIdentity(folder).empty())
        folder = spelledAsOnDisk(folder);
#endif
    const std::string found = nameInFolder(folder, name);
    return found.empty() ? path : normalPath(folder, found);
}

std::string SourceFiles::nameInFolder(const std::string& folder, const std::string& name) {
    // Changes ASCII letters alone, whatever the locale, so UTF-8 bytes pass through as they are.
    const auto lowered = [](std::string text) {
        std::transform(text.begin(), text.end(), text.begin(),
                       [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
        return text;
    };
    // Held while the folder is read, so threads asking for the same folder wait for one listing.
    const std::lock_guard<std::mutex> lock(listingsMutex_);
    auto listing = listings_.find(folder);
    if (listing == listings_.end()) {
        // Stored before reading: a folder that cannot be opened keeps an empty listing and is not
        // tried again.
        listing = listings_.emplace(folder, std::unordered_map<std::string, std::string>()).first;
        std::error_code error;
        for (fs::directory_iterator entry(folder, error), end; !error && entry != end; entry.increment(error)) {
            std::string entryName = entry->path().filename().string();
            // Of names that differ only in case, the one listed first is kept.
            listing->second.emplace(lowered(entryName), std::move(entryName));
        }
    }
    const auto found = listing->second.find(lowered(name));
    return found == listing->second.end() ? std::string() : found->second;
}

namespace {

// Whether `path` is relative and holds no "." or ".." part, no doubled
// '/' and no '/' at either end: then a normal base and it only need joining.
bool isPlainRelative(std::string_view path) {
    if (path.empty() || path.front() == '/' || path.back() == '/' || path.find("//") != std::string_view::npos)
        return false;
    for (std::size_t start = 0; start <= path.size();) {
        std::size_t end = path.find('/', start);
        if (end == std::string_view::npos)
            end = path.size();
        const std::string_view part = path.substr(start, end - start);
        if (part == "." || part == "..")
            return false;
        start = end + 1;
    }
    return true;
}

// True for "/" and "/a/b", false for "", "/a/" and "/a/../b".
bool isNormalAbsolute(std::string_view path) {
    const std::string_view rest = path.substr(rootPrefix(path));
    return rest == "/" || (!rest.empty() && rest.front() == '/' && isPlainRelative(rest.substr(1)));
}

}  // namespace

std::size_t rootPrefix(std::string_view path) {
#ifdef _WIN32
    const auto isLetter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
    if (path.size() >= 2 && path[1] == ':' && isLetter(path[0]))
        return 2;
    if (path.size() > 2 && path[0] == '/' && path[1] == '/' && path[2] != '/') {
        // "//srv/share/a" gives 11, the length of "//srv/share"; with no '/' after the share, the
        // whole path is the root.
        const std::size_t server = path.find('/', 2);
        const std::size_t share = server == std::string_view::npos ? server : path.find('/', server + 1);
        return share == std::string_view::npos ? path.size() : share;
    }
#else
    static_cast<void>(path);
#endif
    return 0;
}

bool isAbsolutePath(std::string_view path) {
    return !path.empty() && (path[0] == '/' || rootPrefix(path) != 0);
}

std::string normalPath(std::string_view base, std::string_view path) {
    // Most includes name a plain path below a folder that is normal already.
    if (isPlainRelative(path) && rootPrefix(path) == 0 && isNormalAbsolute(base)) {
        // Only a root base ends in '/'; dropping it makes "/" and "a.h" join as "/a.h", not
        // "//a.h".
        const std::string_view folder = base.back() == '/' ? base.substr(0, base.size() - 1) : base;
        std::string joined;
        joined.reserve(folder.size() + path.size() + 1);
        joined.append(folder).append("/").append(path);
        return joined;
    }
    std::string joined;
    if (!isAbsolutePath(path)) {
        joined.reserve(base.size() + path.size() + 1);
        joined.append(base);
        joined += '/';
    }
    joined.append(path);
    const std::size_t root = rootPrefix(joined);
    std::vector<std::string_view> parts;
    // The parts are views into `joined`, which must not change from here on.
    const std::string_view whole(joined);
    std::size_t start = root;
    while (start <= whole.size()) {
        std::size_t end = whole.find('/', start);
        if (end == std::string_view::npos)
            end = whole.size();
        const std::string_view part = whole.substr(start, end - start);
        if (part == "..") {
            // A ".." with nothing left to remove is dropped, so "/../a" becomes "/a". From "/a/b",
            // "../c//d.h" gives "/a/c/d.h".
            if (!parts.empty())
                parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        start = end + 1;
    }
    std::string result(whole.substr(0, root));
    result.reserve(joined.size());
    for (const std::string_view part : parts) {
        result += '/';
        result.append(part);
    }
    return parts.empty() ? result + "/" : result;
}

std::string folderPart(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    const std::size_t root = rootPrefix(path);
    return slash == std::string::npos || slash <= root ? path.substr(0, root) + "/" : path.substr(0, slash);
}

}  // namespace preprocessor
