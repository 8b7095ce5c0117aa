/*
 * Keeps one temporary directory for the process and writes files into it. The first call of path()
 * makes the directory, and write() goes through path(), so neither needs a setup call. A failed
 * mkdtemp or file write aborts through require().
 */
#include "fuzz/ScratchDir.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <system_error>

#include "fuzz/Require.h"

namespace fuzz {

namespace {

class OwnedDirectory {
public:
    OwnedDirectory() {
        std::string pattern = (std::filesystem::temp_directory_path() / "harness-fuzz-XXXXXX").string();
        // mkdtemp replaces the X's in place, so pattern holds the real name only after this call.
        require(mkdtemp(pattern.data()) != nullptr, "a scratch directory can be made");
        path_ = pattern;
    }
    ~OwnedDirectory() {
        // With an error_code a failed removal is reported rather than thrown; an exception leaving
        // the destructor would end the process.
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    OwnedDirectory(const OwnedDirectory&) = delete;
    OwnedDirectory& operator=(const OwnedDirectory&) = delete;

    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

}  // namespace

const std::filesystem::path& ScratchDir::path() {
    static const OwnedDirectory directory;
    return directory.path();
}

std::filesystem::path ScratchDir::write(const std::string& name, const std::string& content) {
    std::filesystem::path file = path() / name;
    std::FILE* out = std::fopen(file.c_str(), "wb");
    require(out != nullptr, "a scratch file can be written");
    const bool written = std::fwrite(content.data(), 1, content.size(), out) == content.size();
    // fclose flushes what is still buffered, so a write can fail as late as here.
    require(std::fclose(out) == 0 && written, "a scratch file is written whole");
    return file;
}

}  // namespace fuzz
