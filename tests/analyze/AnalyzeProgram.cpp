/*
 * Sets up the package trees that analyzer tests run over, with helpers that format or compute
 * results to compare. The fixture's constructor writes its whole project through write, which
 * places each file below "project" in the temporary directory. reachableIn walks an include map
 * without using the analyzer, while analyzeLikeTheTool runs the analyzer in-process on a directory
 * and expects no missing names.
 */
#include "tests/analyze/AnalyzeProgram.h"

#include <algorithm>
#include <filesystem>
#include <set>
#include <utility>

#include <gtest/gtest.h>

namespace analyzetool {

ProjectFixture::ProjectFixture() {
    write("top.h", "#include \"left.h\"\n#include \"right.h\"\n#include <stdio.h>\n");
    write("top.cpp", "#include \"top.h\"\n#include \"config.h\"\n");
    write("left.h", "#include \"bottom.h\"\n");
    write("left.cpp", "");
    write("right.h", "#include \"bottom.h\"\n#include \"other/thing.h\"\n");
    write("right.cpp", "");
    write("bottom.h", "");
    write("bottom.cpp", "#include \"bottom.h\"\n");
    write("config.h", "#include \"bottom.h\"\n#include \"sub/util.h\"\n");
    // The name outside UTF-8 occurs only in this file's text, never as a file name, so no file
    // system has to accept its byte.
    write("sub/util.h", "#include \"" + kNotUtf8Name + ".h\"\n");
    write("ring1.h", "#include \"ring2.h\"\n");
    write("ring1.cpp", "");
    write("ring2.h", "#include \"ring3.h\"\n");
    write("ring2.cpp", "");
    write("ring3.h", "#include \"ring1.h\"\n#include \"spur.h\"\n");
    write("ring3.cpp", "");
    write("spur.h", "#include \"ring1.h\"\n");
    write("spur.cpp", "");
}

std::string ProjectFixture::directory() const {
    return (dir_.path() / "project").string();
}

void ProjectFixture::write(const std::string& name, const std::string& content) const {
    dir_.write("project/" + name, content);
}

std::string headedList(const std::string& heading, const std::vector<std::string>& names) {
    std::string text = heading + ":\n";
    for (const std::string& name : names)
        text += "  " + name + "\n";
    return text;
}

void writeMutualIncludes(const testsupport::TempDir& dir) {
    for (const auto& [package, header] : {std::pair<const char*, const char*>{"a", "#include \"b.h\"\n"},
                                          {"b", "#include \"c.h\"\n"},
                                          {"c", "#include \"b.h\"\n#include \"d.h\"\n"},
                                          {"d", ""}}) {
        dir.write(std::string(package) + ".h", header);
        dir.write(std::string(package) + ".cpp", "");
    }
}

std::set<std::string> reachableIn(const std::map<std::string, std::vector<std::string>>& includes,
                                  const std::string& start) {
    // `start` is not put in up front, so it is in the result only when a cycle leads back to it:
    // from ring1 the walk yields ring2, ring3, spur and ring1 itself.
    std::set<std::string> reached;
    std::vector<std::string> pending{start};
    while (!pending.empty()) {
        const std::string from = pending.back();
        pending.pop_back();
        const auto found = includes.find(from);
        if (found == includes.end())
            continue;
        for (const std::string& to : found->second) {
            // Only a name new to the set is queued, which is what ends the walk on a cycle.
            if (reached.insert(to).second)
                pending.push_back(to);
        }
    }
    return reached;
}

std::string sourceDirectory(const std::string& folder) {
    return std::string(HARNESS_ARTIFACT_DRIVE HARNESS_SOURCE_DIR "/") + folder;
}

std::unique_ptr<DependencyAnalyzer> analyzeLikeTheTool(const std::string& directory, std::vector<std::string> names) {
    std::sort(names.begin(), names.end());
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(directory)) {
        if (entry.is_regular_file())
            files.push_back(entry.path().filename().string());
    }
    const std::set<std::string> listed(files.begin(), files.end());
    for (const std::string& name : names) {
        // The iteration above does not descend into subdirectories, so "sub/util" gets
        // "sub/util.h" added here even where that file exists, while "top" adds nothing when top.h
        // is listed.
        if (listed.count(name + ".h") == 0)
            files.push_back(name + ".h");
    }
    auto analyzer = std::make_unique<DependencyAnalyzer>();
    ::testing::internal::CaptureStderr();
    const bool missing = analyzer->analyze(directory, names, files);
    ::testing::internal::GetCapturedStderr();
    // A failed EXPECT does not end the function, so the caller gets the analyzer even when names
    // were missing.
    EXPECT_FALSE(missing);
    return analyzer;
}

std::string asJsonText(const std::string& name) {
    // The two bytes are the UTF-8 encoding of U+00E9.
    return name == kNotUtf8Name ? std::string("caf\xc3\xa9") : name;
}

}  // namespace analyzetool
