// analyze --tree agrees with the compiler on a real tree: for the source
// files of this project's libraries and tools, compiled with -I at its root, every header that
// g++ -MM -MG lists is reached from the file in the tool's graph, and what
// the tool reaches beyond them it reaches only through conditional includes
// (branches the compiler did not take).

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/analyze/AnalyzeProgram.h"

namespace {

using Json = nlohmann::json;
using Adjacency = std::map<std::string, std::vector<std::string>>;

// The sources compared, and the folders of the tree they are in.
const char* const kFolders[] = {"rootline",
                                "platform",
                                "common",
                                "tools",
                                "tools/analyze",
                                "include_analysis/graph",
                                "include_analysis/scan",
                                "include_analysis/questions",
                                "include_analysis/reports"};
const char* const kCopied[] = {"rootline",   "platform", "common",         "include_analysis", "tools",
                               "interfaces", "test",     "tokenizer_test", "console"};

// Each source file and the files of the tree its make rule lists after it.
std::map<std::string, std::set<std::string>> compilerDependencies(const std::string& output,
                                                                  const std::set<std::string>& treeFiles) {
    std::map<std::string, std::set<std::string>> dependencies;
    std::istringstream words(output);
    std::set<std::string>* current = nullptr;
    bool sourceNext = false;
    for (std::string word; words >> word;) {
        if (word == "\\")
            continue;
        if (word.back() == ':') {
            sourceNext = true;
            continue;
        }
        const std::string path = std::filesystem::path(word).lexically_normal().generic_string();
        if (sourceNext) {
            current = &dependencies[path];
            sourceNext = false;
        } else if (current != nullptr && treeFiles.count(path) != 0) {
            current->insert(path);
        }
    }
    return dependencies;
}

TEST(CompilerAgreementTest, EveryHeaderTheCompilerReadsIsReached) {
#if defined(_WIN32)
    GTEST_SKIP() << "g++ runs on the build machine only";
#endif
    // A copy, so that nothing a build writes meanwhile changes the tree.
    const testsupport::TempDir copy;
    for (const char* folder : kCopied)
        std::filesystem::copy(analyzetool::sourceDirectory(folder), copy.path() / folder,
                              std::filesystem::copy_options::recursive);
    const std::string root = copy.path().string();
    const testsupport::ProcessResult analysis = testsupport::runProgram(
        testsupport::artifacts::kAnalyze, {"--tree", root, "-I", root, "--granularity", "file", "--format", "json"});
    ASSERT_EQ(analysis.exitCode, 0) << analysis.err;
    const Json graph = Json::parse(analysis.out);
    std::set<std::string> treeFiles;
    for (const Json& node : graph["nodes"]) {
        if (node["kind"] == "file")
            treeFiles.insert(node["name"].get<std::string>());
    }
    Adjacency all;
    Adjacency unconditional;
    for (const Json& edge : graph["edges"]) {
        all[edge["from"]].push_back(edge["to"]);
        if (!edge["conditional"].get<bool>())
            unconditional[edge["from"]].push_back(edge["to"]);
    }
    std::string sources;
    for (const char* folder : kFolders) {
        for (const auto& entry : std::filesystem::directory_iterator(root + "/" + folder)) {
            const std::string name = entry.path().filename().string();
            if (entry.path().extension() == ".cpp" && name.find("_win32") == std::string::npos)
                sources += " " + testsupport::shellQuote(std::string(folder) + "/" + name);
        }
    }
    const testsupport::ScopedWorkingDirectory inRoot(root);
    const testsupport::ProcessResult compiler = testsupport::runProcess("g++ -std=c++17 -MM -MG -I ." + sources);
    ASSERT_EQ(compiler.exitCode, 0) << compiler.err;
    const auto dependencies = compilerDependencies(compiler.out, treeFiles);
    ASSERT_GE(dependencies.size(), 30U);
    std::size_t headersCompared = 0;
    std::size_t unconditionalCompared = 0;
    for (const auto& [source, headers] : dependencies) {
        const std::set<std::string> reached = analyzetool::reachableIn(all, source);
        for (const std::string& header : headers) {
            EXPECT_EQ(reached.count(header), 1U) << source << " reads " << header;
            ++headersCompared;
        }
        for (const std::string& header : analyzetool::reachableIn(unconditional, source)) {
            if (treeFiles.count(header) != 0) {
                ++unconditionalCompared;
                EXPECT_EQ(headers.count(header), 1U) << source << " reaches " << header << " unconditionally";
            }
        }
    }
    EXPECT_GE(headersCompared, 100U);
    EXPECT_GE(unconditionalCompared, 100U);
}

}  // namespace
