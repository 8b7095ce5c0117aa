// The DOT picture of an include graph, as Graphviz reads it.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "include_analysis/reports/GraphDot.h"
#include "tests/include_analysis/graph/GraphFixture.h"
#include "tests/support/CaseName.h"

namespace {

using analyze::IncludeGraph;
using graphtest::graphOf;

// Gives the whole picture as one string, so that tests can compare it in full or search it for
// single lines.
std::string dotOf(const IncludeGraph& graph, const analyze::DotOptions& options = {}) {
    std::ostringstream out;
    analyze::writeDot(out, graph, options);
    return out.str();
}

// The node is picked by its full name, not by the n0, n1 numbering of the output.
analyze::DotOptions highlighting(const std::string& node) {
    analyze::DotOptions options;
    options.highlight = node;
    return options;
}

analyze::DotOptions clustered() {
    analyze::DotOptions options;
    options.cluster = true;
    return options;
}

TEST(GraphDotTest, DrawsNodesAndOneEdgePerPair) {
    // The two includes of b.h differ in their last flag and merge into one solid edge, while c.h,
    // reached only with the flag set, gets a dashed one. A single include without the flag is thus
    // enough for a solid line.
    std::vector<analyze::Include> includes{{"a.h", "b.h", {"a.h", 1, false}},
                                           {"a.h", "b.h", {"a.h", 2, true}},
                                           {"a.h", "c.h", {"a.h", 3, true}},
                                           {"b.h", "vector", {"b.h", 1, false}}};
    // "vector" is missing from the nodes on purpose: as a mere include target it must still be
    // drawn, as the dashed ellipse n3.
    const IncludeGraph graph({{"a.h", analyze::NodeKind::file, {}},
                              {"b.h", analyze::NodeKind::header, {}},
                              {"c.h", analyze::NodeKind::file, {}}},
                             includes);
    EXPECT_EQ(dotOf(graph, highlighting("b.h")),
              "digraph includes {\n"
              "  node [shape=box];\n"
              "  n0 [label=\"a.h\"];\n"
              "  n1 [label=\"b.h\", shape=note, penwidth=3];\n"
              "  n2 [label=\"c.h\"];\n"
              "  n3 [label=\"vector\", shape=ellipse, style=dashed];\n"
              "  n0 -> n1;\n"
              "  n0 -> n2 [style=dashed];\n"
              "  n1 -> n3;\n"
              "}\n");
}

TEST(GraphDotTest, MarksTheIncludesOfACycle) {
    // The nodes become n0, n1 and n2 in name order. b and c include each other, and c includes
    // itself, which is a cycle of its own.
    const std::string dot = dotOf(graphOf("a b c", "a>b b>c c>b c>c"));
    // a leads into the cycle but is not on it, so its edge stays plain. The ";" right after n1 in
    // the searched text rules out any attribute.
    EXPECT_NE(dot.find("  n0 -> n1;\n"), std::string::npos);
    EXPECT_NE(dot.find("  n1 -> n2 [color=red];\n"), std::string::npos);
    EXPECT_NE(dot.find("  n2 -> n1 [color=red];\n"), std::string::npos);
    EXPECT_NE(dot.find("  n2 -> n2 [color=red];\n"), std::string::npos);
}

// lib-x sorts between lib and lib/sub by bytes; the folders must still each
// be one cluster, lib/sub inside lib.
TEST(GraphDotTest, ClustersNodesByNestedFolders) {
    // '-' comes before '/' in byte order, so lib-x/c.h is n0 and lib/a.h is n1.
    const IncludeGraph graph =
        graphOf("lib/a.h lib/sub/b.h lib-x/c.h main.cpp", "main.cpp>lib/a.h lib/a.h>lib/sub/b.h lib-x/c.h>vector");
    // Files without a folder and external names stand outside the clusters. A clustered node shows
    // only its file name and keeps the full path as its tooltip, and the edges follow once all
    // nodes are placed. Graphviz draws a subgraph as a box only if its name starts with "cluster".
    EXPECT_EQ(dotOf(graph, clustered()),
              "digraph includes {\n"
              "  node [shape=box];\n"
              "  n3 [label=\"main.cpp\"];\n"
              "  n4 [label=\"vector\", shape=ellipse, style=dashed];\n"
              "  subgraph \"cluster_lib\" {\n"
              "    label=\"lib\";\n"
              "    n1 [label=\"a.h\", tooltip=\"lib/a.h\"];\n"
              "    subgraph \"cluster_lib/sub\" {\n"
              "      label=\"lib/sub\";\n"
              "      n2 [label=\"b.h\", tooltip=\"lib/sub/b.h\"];\n"
              "    }\n"
              "  }\n"
              "  subgraph \"cluster_lib-x\" {\n"
              "    label=\"lib-x\";\n"
              "    n0 [label=\"c.h\", tooltip=\"lib-x/c.h\"];\n"
              "  }\n"
              "  n0 -> n4;\n"
              "  n1 -> n2;\n"
              "  n3 -> n1;\n"
              "}\n");
}

// `bytes` is a std::string and not a C string because one case holds a NUL byte.
struct EscapeCase {
    const char* name;
    std::string bytes;
    std::string escaped;
};

class DotEscapedTest : public ::testing::TestWithParam<EscapeCase> {};

TEST_P(DotEscapedTest, ShowsTheNameAsItIs) {
    EXPECT_EQ(analyze::dotEscaped(GetParam().bytes), GetParam().escaped);
}

// Valid UTF-8 passes unchanged, while control bytes and bytes that form no valid character are
// written as hexadecimal, each on its own: the cut-short "\xe2\x82" becomes two escapes. The
// backslash in front is doubled, because Graphviz reads two as one and then shows \xE2. "&"
// becomes "&amp;", or Graphviz would show "&lt;" as "<". The Nul case passes its length, since a
// plain literal would end at the NUL.
INSTANTIATE_TEST_SUITE_P(
    Names, DotEscapedTest,
    ::testing::Values(EscapeCase{"Plain", "sub/util.h", "sub/util.h"}, EscapeCase{"Quote", "a\"b", "a\\\"b"},
                      EscapeCase{"Backslash", "a\\n", "a\\\\n"}, EscapeCase{"Ampersand", "&lt;", "&amp;lt;"},
                      EscapeCase{"LineFeed", "a\nb", "a\\\\x0Ab"}, EscapeCase{"Tab", "a\tb", "a\\\\x09b"},
                      EscapeCase{"Delete", "a\x7f", "a\\\\x7F"}, EscapeCase{"Nul", std::string("a\0b", 3), "a\\\\x00b"},
                      EscapeCase{"Latin1", "caf\xe9", "caf\\\\xE9"}, EscapeCase{"Utf8", "caf\xc3\xa9", "caf\xc3\xa9"},
                      EscapeCase{"FourBytes", "\xf0\x9f\x98\x80", "\xf0\x9f\x98\x80"},
                      EscapeCase{"OverlongFourBytes", "\xf0\x80\x80\xaf", "\\\\xF0\\\\x80\\\\x80\\\\xAF"},
                      EscapeCase{"OverlongTwoBytes", "\xc0\xaf", "\\\\xC0\\\\xAF"},
                      EscapeCase{"Surrogate", "\xed\xa0\x80", "\\\\xED\\\\xA0\\\\x80"},
                      EscapeCase{"CutShort", "a\xe2\x82", "a\\\\xE2\\\\x82"}),
    testsupport::caseName<EscapeCase>);

// Graphviz itself reads the picture of names with every kind of awkward byte,
// clustered, and lays it out.
TEST(GraphDotTest, GraphvizReadsAwkwardNames) {
    // Asking for the version is a cheap way to learn whether dot can be run. Without it the test
    // is skipped, not failed.
    if (std::system("dot -V > /dev/null 2>&1") != 0)
        GTEST_SKIP() << "Graphviz's dot is not installed";
    std::vector<analyze::GraphNode> nodes;
    std::vector<analyze::Include> includes;
    // The awkward bytes stand in folder names as well as in file names, so that cluster names and
    // labels are tried along with node labels and tooltips.
    const std::vector<std::string> names{"dir \"q\"/a\\b.h", "d\nir/c&d.h", "caf\xe9/\x7f.h", "ok/\xf0\x80\x80\xaf.h",
                                         "ok/\xc3\xa9t\xc3\xa9.h"};
    for (const std::string& name : names) {
        nodes.push_back({name, analyze::NodeKind::file, {}});
        // Every file includes the first one, which gives the picture edges between clusters and,
        // for the first file itself, a loop.
        includes.push_back({name, names.front(), {}});
    }
    const auto file = std::filesystem::temp_directory_path() / "graph_dot_test.dot";
    // The unnamed stream is closed at the end of this statement, so the file is complete before
    // dot opens it. Binary mode keeps the bytes as they are.
    std::ofstream(file, std::ios::binary) << dotOf(IncludeGraph(nodes, includes), clustered());
    // The drawing is thrown away and only the exit status counts. Error messages are sent to
    // standard output, where they show up beside the test's own.
    const std::string command = "dot -Tsvg -o /dev/null '" + file.string() + "' 2>&1";
    // A failure here does not end the test, so the temporary file is still removed below.
    EXPECT_EQ(std::system(command.c_str()), 0);
    std::filesystem::remove(file);
}

}  // namespace
