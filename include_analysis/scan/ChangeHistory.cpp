/*
 * Counts how many commits touch each file by running git log as a child process. changesIn finds
 * the program on PATH, splits the revisions into arguments and gathers both output streams through
 * callbacks. Only an exit with code 0 lets the collected text go on to countChanges, which cuts it
 * into records; a missing git or another outcome becomes a BadInput that starts with the same
 * failure text.
 */
#include "include_analysis/scan/ChangeHistory.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string_view>
#include <vector>

#include "include_analysis/scan/BadInput.h"
#include "platform/ChildProcess.h"

namespace analyze {

namespace {

constexpr std::chrono::minutes kGitTimeout{10};

#ifdef _WIN32
constexpr char kPathSeparator = ';';
constexpr const char* kGitName = "git.exe";
#else
constexpr char kPathSeparator = ':';
constexpr const char* kGitName = "git";
#endif

// git as the PATH finds it; empty when it finds none.
std::string gitOnPath() {
    const char* searchPath = std::getenv("PATH");
    std::istringstream folders(searchPath != nullptr ? searchPath : "");
    // An empty PATH entry stands for the current folder: ":/usr/bin" first tries "./git". The
    // first folder holding a regular file of that name wins.
    for (std::string folder; std::getline(folders, folder, kPathSeparator);) {
        std::error_code error;
        const std::filesystem::path program = std::filesystem::path(folder.empty() ? "." : folder) / kGitName;
        if (std::filesystem::is_regular_file(program, error))
            return program.string();
    }
    return {};
}

std::vector<std::string> wordsOf(const std::string& text) {
    std::istringstream words(text);
    std::vector<std::string> list;
    for (std::string word; words >> word;)
        list.push_back(word);
    return list;
}

// git log -z --name-only --format=%x01: each commit a "\x01" record, then
// its files, each record ended by a NUL, the first file after a line feed.
FileChanges countChanges(const std::string& log) {
    FileChanges changes;
    std::size_t start = 0;
    // The records "\x01", "\na.cpp" and "b.cpp" count one commit for a.cpp and one for b.cpp. A
    // tail without its closing NUL is not counted.
    for (std::size_t end = log.find('\0'); end != std::string::npos; end = log.find('\0', start)) {
        std::string_view record(log.data() + start, end - start);
        start = end + 1;
        if (!record.empty() && record.front() == '\n')
            record.remove_prefix(1);
        if (!record.empty() && record != "\x01")
            ++changes[std::string(record)];
    }
    return changes;
}

}  // namespace

FileChanges changesIn(const std::string& root, const std::string& revisions) {
    const std::string failure = "--history " + revisions + ": git log in " + root;
    const std::string git = gitOnPath();
    if (git.empty())
        throw BadInput(failure + ": git is not found on PATH");
    // With -z git leaves unusual path names unquoted, and --no-renames makes a rename count for
    // both the old and the new name.
    std::vector<std::string> arguments{"-C",           root,          "log", "--relative",
                                       "--no-renames", "--name-only", "-z",  "--format=%x01"};
    for (std::string& word : wordsOf(revisions))
        arguments.push_back(std::move(word));
    // What follows the revisions are paths: none, so no revision is taken for one.
    arguments.emplace_back("--");
    std::string output;
    std::string error;
    const platform::ChildExit exit = platform::runChildProcess(
        git, arguments, kGitTimeout,
        platform::ChildOutputs{[&](const char* data, std::size_t size) { output.append(data, size); },
                               [&](const char* data, std::size_t size) { error.append(data, size); }});
    if (exit.kind != platform::ChildExit::Kind::Exited || exit.exitCode != 0) {
        // Only git's first line goes into the message; when git wrote nothing, the exit's cause is
        // used, and then a fixed text.
        const std::string said = error.substr(0, error.find('\n'));
        throw BadInput(failure + ": " + (said.empty() ? (exit.cause.empty() ? "git failed" : exit.cause) : said));
    }
    return countChanges(output);
}

}  // namespace analyze
