// analyze --tree beside g++ on small trees, each a way of writing or
// reaching an include that a scanner can get wrong: what the compiler reads
// the tool reaches, what the tool reaches unconditionally the compiler
// reads, and a quoted include is missing just when the compiler finds no
// such file.

#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/Artifacts.h"
#include "tests/support/CaseName.h"
#include "tests/support/Process.h"
#include "tests/support/TempDir.h"

#ifndef _WIN32

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;
using Paths = std::set<std::string>;

// The tree is the folder "tree" of a fresh folder, so that a case can put
// files beside it too. Paths are relative to the fresh folder.
struct CompilerCase {
    const char* name;
    std::vector<std::pair<std::string, std::string>> files;
    // Each symlink and what it holds.
    std::vector<std::pair<std::string, std::string>> links;
    // The source file, relative to the tree.
    std::string source;
};

std::string realPath(const fs::path& path) {
    std::error_code error;
    const fs::path real = fs::canonical(path, error);
    return error ? "(no file) " + path.generic_string() : real.generic_string();
}

// What the tool makes of the source's includes.
struct ToolView {
    Paths reached;
    Paths unconditional;
    std::size_t missing = 0;
};

ToolView toolView(const fs::path& root, const std::string& source) {
    const testsupport::ProcessResult run = testsupport::runProgram(
        testsupport::artifacts::kAnalyze, {"--tree", root.string(), "--granularity", "file", "--format", "json"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    const Json graph = Json::parse(run.out);
    ToolView view;
    for (const Json& edge : graph["edges"]) {
        if (edge["from"] != source)
            continue;
        const std::string to = edge["to"];
        const std::string real = realPath(fs::path(to).is_absolute() ? fs::path(to) : root / to);
        view.reached.insert(real);
        if (!edge["conditional"].get<bool>())
            view.unconditional.insert(real);
    }
    for (const Json& missing : graph["missing"]) {
        if (missing["file"] == source)
            ++view.missing;
    }
    return view;
}

// The files g++ -MM reads for the source, by their real paths; none when it
// finds an include nowhere.
std::optional<Paths> compilerReads(const fs::path& root, const std::string& source) {
    const testsupport::ScopedWorkingDirectory inRoot(root);
    const testsupport::ProcessResult compiler =
        testsupport::runProcess("g++ -std=c++17 -MM " + testsupport::shellQuote(source));
    if (compiler.exitCode != 0) {
        EXPECT_NE(compiler.err.find("No such file or directory"), std::string::npos) << compiler.err;
        return std::nullopt;
    }
    std::istringstream words(compiler.out);
    Paths reads;
    std::string word;
    words >> word >> word;  // the target, then the source itself
    while (words >> word) {
        if (word != "\\")
            reads.insert(realPath(root / word));
    }
    return reads;
}

class CompilerCasesTest : public ::testing::TestWithParam<CompilerCase> {};

TEST_P(CompilerCasesTest, TheToolReachesWhatTheCompilerReads) {
    if (testsupport::runProcess("g++ --version").exitCode != 0)
        GTEST_SKIP() << "no g++ here";
    const testsupport::TempDir dir;
    for (const auto& [name, content] : GetParam().files)
        dir.write(name, content);
    for (const auto& [link, target] : GetParam().links)
        fs::create_symlink(target, dir.path() / link);
    const fs::path root = dir.path() / "tree";
    const ToolView tool = toolView(root, GetParam().source);
    const std::optional<Paths> compiler = compilerReads(root, GetParam().source);
    if (!compiler) {
        EXPECT_EQ(tool.missing, 1U) << "the compiler finds an include nowhere";
        return;
    }
    EXPECT_EQ(tool.missing, 0U);
    for (const std::string& read : *compiler)
        EXPECT_EQ(tool.reached.count(read), 1U) << "the compiler reads " << read;
    for (const std::string& reached : tool.unconditional)
        EXPECT_EQ(compiler->count(reached), 1U) << "the tool reaches " << reached << " unconditionally";
}

const std::string kByteOrderMark = "\xEF\xBB\xBF";

INSTANTIATE_TEST_SUITE_P(
    Trees, CompilerCasesTest,
    ::testing::Values(
        CompilerCase{
            "ByteOrderMark", {{"tree/m.cpp", kByteOrderMark + "#include \"x.h\"\n"}, {"tree/x.h", ""}}, {}, "m.cpp"},
        CompilerCase{"ByteOrderMarkBeforeAConditional",
                     {{"tree/m.cpp", kByteOrderMark + "#ifdef NEVER\n#include \"x.h\"\n#endif\n"}, {"tree/x.h", ""}},
                     {},
                     "m.cpp"},
        CompilerCase{"Digraphs",
                     {{"tree/m.cpp",
                       "%:include \"d.h\"\n%:ifdef NEVER\n%:include \"a.h\"\n%:else\n%:  include \"b.h\"\n%:endif\n"},
                      {"tree/d.h", ""},
                      {"tree/a.h", ""},
                      {"tree/b.h", ""}},
                     {},
                     "m.cpp"},
        // src/inc leads to vendor/pkg/include: ".." goes up to vendor/pkg.
        CompilerCase{"DotDotAfterASymlink",
                     {{"tree/src/m.cpp", "#include \"inc/../common/c.h\"\n"},
                      {"tree/src/common/c.h", ""},
                      {"tree/vendor/pkg/include/p.h", ""},
                      {"tree/vendor/pkg/common/c.h", ""}},
                     {{"tree/src/inc", "../vendor/pkg/include"}},
                     "src/m.cpp"},
        // The same through a link that leads out of the tree.
        CompilerCase{"DotDotAfterASymlinkOutOfTheTree",
                     {{"tree/src/m.cpp", "#include \"inc/../common/c.h\"\n"},
                      {"tree/src/common/c.h", ""},
                      {"vendor/pkg/include/p.h", ""},
                      {"vendor/pkg/common/c.h", ""}},
                     {{"tree/src/inc", "../../vendor/pkg/include"}},
                     "src/m.cpp"},
        CompilerCase{"DotDotThroughAFolderThatIsNotThere",
                     {{"tree/src/m.cpp", "#include \"sub/../m.h\"\n"}, {"tree/src/m.h", ""}},
                     {},
                     "src/m.cpp"},
        CompilerCase{"DotDotAboveTheRoot", {{"tree/m.cpp", "#include \"../x.h\"\n"}, {"tree/x.h", ""}}, {}, "m.cpp"},
        CompilerCase{"DotDotAboveTheRootToAFileBesideIt",
                     {{"tree/m.cpp", "#include \"../x.h\"\n"}, {"tree/x.h", ""}, {"x.h", ""}},
                     {},
                     "m.cpp"}),
    testsupport::caseName<CompilerCase>);

}  // namespace

#endif
