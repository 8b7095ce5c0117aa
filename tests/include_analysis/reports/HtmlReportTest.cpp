#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "include_analysis/reports/HtmlReport.h"
#include "tests/support/CaseName.h"

namespace {

using nlohmann::json;

const std::string kDataStart = "<script type=\"application/json\" id=\"graph-data\">";

std::string pageOf(const json& graph) {
    std::ostringstream page;
    analyze::writeHtmlReport(page, graph);
    return page.str();
}

std::string lowered(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c); });
    return text;
}

// What a browser reads as the data element's text: up to the first "</script"
// in any case, where the HTML parser ends the element.
std::string embeddedData(const std::string& page) {
    const std::size_t start = page.find(kDataStart);
    EXPECT_NE(start, std::string::npos) << "the page has no data element";
    if (start == std::string::npos)
        return {};
    const std::size_t from = start + kDataStart.size();
    const std::size_t end = lowered(page).find("</script", from);
    return page.substr(from, end - from);
}

json graphNamed(const std::string& name) {
    return json{{"nodes", json::array({json{{"name", name}, {"kind", "file"}, {"level", 1}}})},
                {"edges", json::array({json{{"from", name}, {"to", name}, {"file", name}, {"line", 1}}})}};
}

json fixtureGraph() {
    std::ifstream in(HARNESS_SOURCE_DIR "/tests/include_analysis/reports/graph.json");
    return json::parse(in);
}

struct EmbeddingCase {
    std::string name;
    std::string nodeName;
};

class HtmlReportEmbedding : public testing::TestWithParam<EmbeddingCase> {};

// Each name would end the data early, start a comment or a script inside
// it, or end a JavaScript string, if written as it is.
INSTANTIATE_TEST_SUITE_P(HostileNames, HtmlReportEmbedding,
                         testing::Values(EmbeddingCase{"EndOfScript", "a</script>b"},
                                         EmbeddingCase{"EndOfScriptInCapitals", "a</SCRIPT >b"},
                                         EmbeddingCase{"CommentAndScript", "<!--<script>x"},
                                         EmbeddingCase{"LineSeparators", "a\u2028b\u2029c"},
                                         EmbeddingCase{"QuotesAndBackslash", "\"'\\`"},
                                         EmbeddingCase{"ControlCharacters", std::string("a\0b\n\x1f", 5)}),
                         testsupport::caseName<EmbeddingCase>);

TEST_P(HtmlReportEmbedding, DataReadsBackAsTheGraph) {
    const json graph = graphNamed(GetParam().nodeName);
    const std::string data = embeddedData(pageOf(graph));
    EXPECT_EQ(data.find("<!--"), std::string::npos);
    EXPECT_EQ(data.find('<'), std::string::npos);
    const json read = json::parse(data);
    EXPECT_EQ(read.at("graph"), graph);
}

TEST(HtmlReport, PageIsAsciiWithOneDataElement) {
    const std::string page = pageOf(graphNamed("caf\xc3\xa9 \xe2\x80\xa8 \xf0\x9f\x99\x82"));
    EXPECT_TRUE(std::all_of(page.begin(), page.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }));
    EXPECT_EQ(page.find(kDataStart), page.rfind(kDataStart));
    EXPECT_EQ(json::parse(embeddedData(page)).at("graph").at("nodes").at(0).at("name"),
              "caf\xc3\xa9 \xe2\x80\xa8 \xf0\x9f\x99\x82");
}

TEST(HtmlReport, NameThatIsNotUtf8ShowsReplacementCharacter) {
    const std::string page = pageOf(graphNamed("caf\xe9"));
    EXPECT_EQ(json::parse(embeddedData(page)).at("graph").at("nodes").at(0).at("name"), "caf\xef\xbf\xbd");
}

TEST(HtmlReport, SummaryCountsTheGraph) {
    const json expected = {{"nodes", 13}, {"edges", 17},     {"external", 2}, {"cycles", 3},
                           {"levels", 6}, {"violations", 1}, {"missing", 1},  {"unresolved", 1}};
    EXPECT_EQ(analyze::reportSummary(fixtureGraph()), expected);
    EXPECT_EQ(json::parse(embeddedData(pageOf(fixtureGraph()))).at("summary"), expected);
}

TEST(HtmlReport, SummaryCountsMissingNamesOfEachPackage) {
    const json graph = {{"missing", {{"a", {"x", "y"}}, {"b", {"z"}}}}};
    EXPECT_EQ(analyze::reportSummary(graph).at("missing"), 3);
}

TEST(HtmlReport, GivenSummaryIsShownAsItIs) {
    json graph = fixtureGraph();
    graph["summary"] = {{"nodes", 7000}};
    EXPECT_EQ(json::parse(embeddedData(pageOf(graph))).at("summary"), graph["summary"]);
}

TEST(HtmlReport, GraphOfAnotherShapeCountsNothing) {
    for (const json& graph : {json::array({1, 2}), json("text"), json{{"nodes", 3}, {"edges", {{"a", 1}}}}}) {
        const json summary = json::parse(embeddedData(pageOf(graph))).at("summary");
        EXPECT_EQ(summary.at("nodes"), 0) << graph;
        EXPECT_EQ(summary.at("levels"), 0) << graph;
    }
}

}  // namespace
