// analyze --format dot: a Graphviz digraph that dot renders.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/analyze/AnalyzeProgram.h"

namespace {

using testsupport::runProgram;
using testsupport::artifacts::kAnalyze;

// Passing the output through dot itself shows that it is valid Graphviz input; the tests then look
// for details in the SVG.
class DotOutputTest : public ::testing::Test {
protected:
    // The SVG that dot makes of the output of analyze with `arguments`.
    std::string rendered(const std::vector<std::string>& arguments, int exitCode) const {
        const testsupport::ProcessResult result = runProgram(kAnalyze, arguments);
        // A fatal check would not compile here, since it returns without a value and this function
        // returns a string.
        EXPECT_EQ(result.exitCode, exitCode) << result.err;
        const testsupport::TempDir work;
        const std::string graph = work.write("graph.dot", result.out).string();
        const testsupport::ProcessResult svg = testsupport::runProgram("dot", {"-Tsvg", graph});
        EXPECT_EQ(svg.exitCode, 0) << svg.err;
        // dot can warn and still exit with 0, so its warnings are made to fail the test too.
        EXPECT_EQ(svg.err, "");
        return svg.out;
    }

    analyzetool::ProjectFixture project;
};

#if defined(_WIN32)
// GTEST_SKIP returns from the function it stands in, so the macro belongs in the test body, before
// the first call of rendered().
#define SKIP_WITHOUT_DOT() GTEST_SKIP() << "Graphviz runs on the build machine only"
#else
// An expression without effect, so that the semicolon after the macro ends a complete statement.
#define SKIP_WITHOUT_DOT() static_cast<void>(0)
#endif

TEST_F(DotOutputTest, RendersEveryKindAndTheCycleCluster) {
    SKIP_WITHOUT_DOT();
    const std::string svg = rendered({"--external", "--format", "dot", project.directory()}, 0);
    EXPECT_NE(svg.find("<title>cluster_0</title>"), std::string::npos);
    EXPECT_NE(svg.find("stroke-dasharray"), std::string::npos) << "external names are dashed";
    EXPECT_NE(svg.find(">caf\\xE9</text>"), std::string::npos);
    EXPECT_NE(svg.find(">sub/util</text>"), std::string::npos);
}

TEST_F(DotOutputTest, RendersMissingNamesInRed) {
    SKIP_WITHOUT_DOT();
    // Without --external the missing names make the status 1, yet the graph is still written in
    // full.
    const std::string svg = rendered({"--format", "dot", project.directory()}, 1);
    EXPECT_NE(svg.find("fill=\"red\">other/thing</text>"), std::string::npos) << svg;
    // right (n4) includes the missing other/thing (n3).
    const std::size_t edge =
        svg.find("class=\"edge\">\n<title>n4&#45;&gt;n3</title>\n<path fill=\"none\" stroke=\"red\"");
    // The title is the edge n4->n3 as the SVG escapes it. The node numbers are part of the
    // expected text, so a change in numbering breaks the match.
    EXPECT_NE(edge, std::string::npos) << svg;
}

TEST_F(DotOutputTest, NamesNeedingEscapesRenderAsThemselves) {
    SKIP_WITHOUT_DOT();
    // The name runs to the last quote and loses its .h, giving q"uote&amp\back. The "&amp" in it
    // is plain text, so its ampersand must be escaped once more and appear as "&amp;amp" in the
    // SVG.
    project.write("odd.h", "#include \"q\"uote&amp\\back.h\"\n");
    project.write("odd.cpp", "");
    const std::string svg = rendered({"--external", "--format", "dot", project.directory(), "odd"}, 0);
    EXPECT_NE(svg.find(">q&quot;uote&amp;amp\\back</text>"), std::string::npos) << svg;
}

TEST_F(DotOutputTest, IsTheSameTextEverywhere) {
    // Running from the parent lets the directory be given as plain "project", so the temporary
    // path, different in each run, cannot reach the output. This test compares text without
    // calling dot, so it is not skipped anywhere.
    const testsupport::ScopedWorkingDirectory inParent(project.parent());
    const testsupport::ProcessResult result = runProgram(kAnalyze, {"--external", "--format", "dot", "project"});
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.out, testsupport::readFile(analyzetool::sourceDirectory("tests/analyze/expected/project.dot")));
}

}  // namespace
