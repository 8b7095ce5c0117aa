/*
 * Gives tests folders and a working directory that last as long as an object does. The
 * constructors throw when their work fails, while the destructors undo it and swallow errors.
 * Files are written and read in binary mode, so line ends pass unchanged on every platform.
 */
#include "tests/support/TempDir.h"

#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>
#include <system_error>

#ifdef _WIN32
#include <process.h>
#else
#include <unistd.h>
#endif

namespace testsupport {

namespace {

long processId() {
#ifdef _WIN32
    return static_cast<long>(_getpid());
#else
    return static_cast<long>(getpid());
#endif
}

// Test programs run side by side, each with threads of its own: the process
// id keeps two programs apart, the random part two folders of one program,
// and the folder is only taken when this call made it.
std::filesystem::path freshTempPath() {
    constexpr int kTries = 100;
    thread_local std::mt19937_64 random{std::random_device{}()};
    const std::filesystem::path parent = std::filesystem::temp_directory_path();
    for (int attempt = 0; attempt < kTries; ++attempt) {
        std::filesystem::path candidate =
            parent / ("harness-test-" + std::to_string(processId()) + "-" + std::to_string(random()));
        std::error_code error;
        // Gives false without an error when the folder already exists, which leads to another try
        // with a new random number.
        if (std::filesystem::create_directory(candidate, error))
            return candidate;
        if (error && error != std::errc::file_exists)
            throw std::system_error(error, "cannot make a folder in " + parent.string());
    }
    throw std::runtime_error("no fresh folder name in " + parent.string());
}

}  // namespace

TempDir::TempDir() : path_(freshTempPath()) {}

TempDir::~TempDir() {
    // The error_code form reports instead of throwing, since an exception leaving a destructor
    // would end the program.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

std::filesystem::path TempDir::write(const std::string& name, const std::string& content) const {
    std::filesystem::path file = path_ / name;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary);
    out << content;
    if (!out)
        throw std::runtime_error("cannot write " + file.string());
    return file;
}

// The old directory is saved before the change, so if the change throws nothing needs restoring.
// The working directory belongs to the whole process, other threads included.
ScopedWorkingDirectory::ScopedWorkingDirectory(const std::filesystem::path& directory)
    : previous_(std::filesystem::current_path()) {
    std::filesystem::current_path(directory);
}

ScopedWorkingDirectory::~ScopedWorkingDirectory() {
    std::error_code ignored;
    std::filesystem::current_path(previous_, ignored);
}

// A file that cannot be opened reads as an empty string.
std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace testsupport
