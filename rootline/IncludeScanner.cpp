#include "rootline/IncludeScanner.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <string_view>
#include <unordered_set>
#include <utility>

#include "platform/TextFile.h"

namespace {

constexpr std::string_view kIncludeKeyword = "#include";
constexpr std::string_view kHeaderEnding = ".h";
constexpr std::size_t kBlockSize = std::size_t{256} * 1024;

std::size_t distance(const char* begin, const char* end) {
    return static_cast<std::size_t>(end - begin);
}

// The first `c` in [begin, end), or end.
const char* find(const char* begin, const char* end, char c) {
    const void* found = std::memchr(begin, c, distance(begin, end));
    return found != nullptr ? static_cast<const char*>(found) : end;
}

// The first occurrence of the non-empty `needle` in [begin, end), or end.
const char* find(const char* begin, const char* end, std::string_view needle) {
    const std::size_t rest = needle.size() - 1;
    while (distance(begin, end) > rest) {
        const char* candidate = find(begin, end - rest, needle.front());
        if (candidate == end - rest)
            return end;
        if (std::memcmp(candidate + 1, needle.data() + 1, rest) == 0)
            return candidate;
        begin = candidate + 1;
    }
    return end;
}

// The last `c` in [begin, end), or null.
const char* findLast(const char* begin, const char* end, char c) {
    while (end != begin) {
        if (*--end == c)
            return end;
    }
    return nullptr;
}

// The header name named by the line [begin, end), which holds "#include":
// what lies between its opening (the first double quote, or the first '<' in
// a line without one) and its first ".h".
std::optional<std::string_view> includedName(const char* begin, const char* end) {
    const char* ending = find(begin, end, kHeaderEnding);
    if (ending == end)
        return std::nullopt;
    const char* opening = find(begin, end, '"');
    if (opening == end)
        opening = find(begin, end, '<');
    // An opening after the ending (or none at all) leaves no name between them.
    if (opening > ending)
        return std::nullopt;
    return std::string_view(opening + 1, distance(opening + 1, ending));
}

// The caller's include list, kept free of repeats and of the package itself.
class IncludeList {
public:
    IncludeList(std::vector<std::string>& includes, std::string packageName)
        : includes_(includes), packageName_(std::move(packageName)) {}

    void add(std::string_view name) {
        if (name == packageName_)
            return;
        // Indexed on the first name, so that files without includes cost nothing.
        if (!indexed_) {
            known_.insert(includes_.begin(), includes_.end());
            indexed_ = true;
        }
        if (known_.emplace(name).second)
            includes_.emplace_back(name);
    }

private:
    std::vector<std::string>& includes_;
    const std::string packageName_;
    std::unordered_set<std::string> known_;
    bool indexed_ = false;
};

// Reads a file in large blocks and finds its include lines by searching each
// block for the keyword, instead of looking at every line. Lines are cut at
// line feeds exactly as a line-by-line read cuts them; a line that does not
// fit into the buffer makes it grow.
class IncludeLineReader {
public:
    explicit IncludeLineReader(platform::TextFile& file) : file_(file) {}

    // Calls `onLine(begin, end)` for every line that holds the keyword.
    template <typename OnLine>
    void forEachIncludeLine(OnLine onLine) {
        for (;;) {
            if (held_ == capacity_)
                grow();
            const std::size_t got = file_.read(buffer_.get() + held_, capacity_ - held_);
            const char* data = buffer_.get();
            if (got == 0) {
                // The last line of a file that does not end in a line feed.
                scanLines(data, data + held_, onLine);
                return;
            }
            const char* filled = data + held_ + got;
            const char* lastLineFeed = findLast(data + held_, filled, '\n');
            held_ += got;
            if (lastLineFeed == nullptr)
                continue;
            const char* complete = lastLineFeed + 1;
            scanLines(data, complete, onLine);
            held_ = distance(complete, filled);
            std::memmove(buffer_.get(), complete, held_);
        }
    }

private:
    // [begin, end) starts at a line start and ends at a line end or at the
    // end of the file.
    template <typename OnLine>
    static void scanLines(const char* begin, const char* end, OnLine& onLine) {
        const char* lineStart = begin;
        for (const char* keyword; (keyword = find(lineStart, end, kIncludeKeyword)) != end;) {
            const char* start = keyword;
            while (start != lineStart && start[-1] != '\n')
                --start;
            const char* lineEnd = find(keyword, end, '\n');
            onLine(start, lineEnd);
            if (lineEnd == end)
                return;
            lineStart = lineEnd + 1;
        }
    }

    void grow() {
        std::unique_ptr<char[]> larger(new char[2 * capacity_]);
        std::memcpy(larger.get(), buffer_.get(), held_);
        buffer_ = std::move(larger);
        capacity_ *= 2;
    }

    platform::TextFile& file_;
    std::size_t capacity_ = kBlockSize;
    // Left uninitialized: every byte is read into before it is looked at.
    std::unique_ptr<char[]> buffer_{new char[kBlockSize]};
    // The bytes of an unfinished line at the front of the buffer.
    std::size_t held_ = 0;
};

}  // namespace

namespace {

// Reads an opened file's include lines into `includes`.
void scanOpenFile(platform::TextFile& file, std::vector<std::string>& includes, std::string packageName) {
    IncludeList list(includes, std::move(packageName));
    IncludeLineReader(file).forEachIncludeLine([&list](const char* begin, const char* end) {
        if (const auto name = includedName(begin, end))
            list.add(*name);
    });
}

// Why the file at `filePath` did not open, `openErrno` being errno right
// after the attempt. A directory opens on some systems before it is refused,
// which leaves errno alone.
std::error_code openFailure(const std::string& filePath, int openErrno) {
    std::error_code ignored;
    if (std::filesystem::is_directory(platform::nativePath(filePath), ignored))
        return std::make_error_code(std::errc::is_a_directory);
    if (openErrno != 0)
        return {openErrno, std::generic_category()};
    return std::make_error_code(std::errc::io_error);
}

}  // namespace

void scanIncludes(std::vector<std::string>& includes, std::string filePath, std::string packageName) {
    scanIncludes(includes, std::move(filePath), std::move(packageName), std::cerr);
}

void scanIncludes(std::vector<std::string>& includes, std::string filePath, std::string packageName,
                  std::ostream& diagnostics) {
    platform::TextFile file(filePath);
    if (!file.isOpen()) {
        diagnostics << "Package file could not be opened" << std::endl;
        return;
    }
    scanOpenFile(file, includes, std::move(packageName));
}

FileIncludes scanFileIncludes(const std::string& filePath, const std::string& packageName) {
    FileIncludes result;
    errno = 0;
    platform::TextFile file(filePath);
    if (!file.isOpen()) {
        result.openError = openFailure(filePath, errno);
        return result;
    }
    scanOpenFile(file, result.names, packageName);
    return result;
}
