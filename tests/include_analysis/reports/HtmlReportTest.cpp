/*
 * Checks the HTML report by reading its data back the way a browser would. A test builds a graph
 * inside a Shown, which keeps the graph alive for the document that points to it, and pageOf
 * writes the page to a string. embeddedData then cuts out the text of the data element, and that
 * text is parsed as JSON and compared with the names, the graph or the counts that went in. A name
 * that broke out of the element would cut the data short, so the parse or the comparison would
 * fail. The summary counts are checked against a graph stored as JSON and against a small list
 * made by hand.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "include_analysis/reports/HtmlReport.h"
#include "include_analysis/reports/JsonReport.h"
#include "tests/support/CaseName.h"

namespace {

using nlohmann::json;

const std::string kDataStart = "<script type=\"application/json\" id=\"graph-data\">";

// A document and the graph it shows, which it refers to.
struct Shown {
    // document.graph points at this member, so the graph must live at least as long as the
    // document and must stay at its address.
    analyze::IncludeGraph graph;
    analyze::GraphDocument document;

    // The pointer is taken from the member and not from the argument, which is gone once the
    // constructor ends. A copied Shown would point into the one it was copied from, so copying is
    // deleted, which also leaves the type without a move.
    explicit Shown(analyze::IncludeGraph shown) : graph(std::move(shown)) { document.graph = &graph; }
    Shown(const Shown&) = delete;
    Shown& operator=(const Shown&) = delete;
};

std::string pageOf(const analyze::GraphDocument& document) {
    std::ostringstream page;
    analyze::writeHtmlReport(page, document);
    return page.str();
}

// Changes only the letters A to Z, whatever the locale, and swaps one byte for one byte. The
// result therefore has the length of the input, and an offset found in it is valid in the original
// text.
std::string lowered(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c); });
    return text;
}

// What a browser reads as the data element's text: up to the first "</script"
// in any case, where the HTML parser ends the element.
std::string embeddedData(const std::string& page) {
    const std::size_t start = page.find(kDataStart);
    // A fatal ASSERT needs a function returning void, so this records the failure and the next
    // check returns an empty string.
    EXPECT_NE(start, std::string::npos) << "the page has no data element";
    if (start == std::string::npos)
        return {};
    const std::size_t from = start + kDataStart.size();
    // The search runs on a lowered copy, but the offset is used on the page itself, which works
    // because lowered keeps lengths. With no end tag, end is npos and substr takes the rest of the
    // page.
    const std::size_t end = lowered(page).find("</script", from);
    return page.substr(from, end - from);
}

// One node that includes itself.
analyze::IncludeGraph graphNamed(const std::string& name) {
    return analyze::IncludeGraph({{name, analyze::NodeKind::file, {}}}, {{name, name, {name, 1, false}}});
}

// Inverts analyze::kindName by trying the listed kinds. A kind added to the enum must be added
// here too before the stored graph can use it; until then its name fails the test and is read as a
// file.
analyze::NodeKind kindNamed(const std::string& name) {
    for (const analyze::NodeKind kind :
         {analyze::NodeKind::package, analyze::NodeKind::header, analyze::NodeKind::file, analyze::NodeKind::component,
          analyze::NodeKind::directory, analyze::NodeKind::external}) {
        if (name == analyze::kindName(kind))
            return kind;
    }
    ADD_FAILURE() << "no kind " << name;
    return analyze::NodeKind::file;
}

std::vector<analyze::UnfollowedInclude> includesOf(const json& list) {
    std::vector<analyze::UnfollowedInclude> includes;
    for (const json& include : list)
        includes.push_back({include.at("file"), include.at("line"), include.at("include"), false});
    return includes;
}

// The graph of a small tree as analyze writes it in JSON, read back into a
// document: 13 nodes (2 external), 17 directives, 3 cycles, 6 levels, one
// violation, one missing and one unresolved include.
std::unique_ptr<Shown> fixtureDocument() {
    // The path starts from a macro with the source folder, so the test does not depend on the
    // folder it runs in. If the file cannot be read, json::parse throws and the test fails.
    std::ifstream in(HARNESS_SOURCE_DIR "/tests/include_analysis/reports/graph.json");
    const json graph = json::parse(in);
    std::vector<analyze::GraphNode> nodes;
    for (const json& node : graph.at("nodes"))
        nodes.push_back({node.at("name"), kindNamed(node.at("kind")), {}});
    std::vector<analyze::Include> includes;
    for (const json& edge : graph.at("edges"))
        includes.push_back(
            {edge.at("from"), edge.at("to"), {edge.at("file"), edge.at("line"), edge.at("conditional")}});
    // Shown can be neither copied nor moved, so it is made on the heap and handed over by pointer,
    // and document.graph stays valid.
    auto shown = std::make_unique<Shown>(analyze::IncludeGraph(nodes, includes));
    shown->document.missing = includesOf(graph.at("missing"));
    shown->document.unresolved = includesOf(graph.at("unresolved"));
    for (const json& violation : graph.at("violations"))
        shown->document.violations.push_back({analyze::RuleKind::forbid, violation.at("rule"), {}});
    return shown;
}

// name labels the case in the test's name, while nodeName holds the bytes under test. The case
// with control characters gives its length, 5, because a plain literal would end at the NUL after
// "a".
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
    const Shown shown(graphNamed(GetParam().nodeName));
    const std::string data = embeddedData(pageOf(shown.document));
    EXPECT_EQ(data.find("<!--"), std::string::npos);
    // No '<' at all is stricter than HTML needs, and it rules out every tag and comment at once.
    // JSON can still carry the character as an escape, so the name reads back unchanged below.
    EXPECT_EQ(data.find('<'), std::string::npos);
    const json read = json::parse(data);
    EXPECT_EQ(read.at("graph").at("nodes").at(0).at("name"), GetParam().nodeName);
    EXPECT_EQ(read.at("graph"), analyze::graphJson(shown.document));
}

TEST(HtmlReport, PageIsAsciiWithOneDataElement) {
    // The name mixes sequences of two, three and four bytes. The last is a character beyond
    // U+FFFF, which JSON's ASCII escapes can write only as a pair of surrogates.
    const Shown shown(graphNamed("caf\xc3\xa9 \xe2\x80\xa8 \xf0\x9f\x99\x82"));
    const std::string page = pageOf(shown.document);
    EXPECT_TRUE(std::all_of(page.begin(), page.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }));
    // The first and the last match are the same only if the start tag does not occur twice. Were
    // it absent, both would be npos, and embeddedData would report that.
    EXPECT_EQ(page.find(kDataStart), page.rfind(kDataStart));
    EXPECT_EQ(json::parse(embeddedData(page)).at("graph").at("nodes").at(0).at("name"),
              "caf\xc3\xa9 \xe2\x80\xa8 \xf0\x9f\x99\x82");
}

// As in the JSON document, the byte reads back as the character of its value.
TEST(HtmlReport, NameThatIsNotUtf8ShowsTheCharacterOfItsByte) {
    const Shown shown(graphNamed("caf\xe9"));
    EXPECT_EQ(json::parse(embeddedData(pageOf(shown.document))).at("graph").at("nodes").at(0).at("name"),
              "caf\xc3\xa9");
}

TEST(HtmlReport, SummaryCountsTheDocument) {
    const json expected = {{"nodes", 13}, {"edges", 17},     {"external", 2}, {"cycles", 3},
                           {"levels", 6}, {"violations", 1}, {"missing", 1},  {"unresolved", 1}};
    const std::unique_ptr<Shown> shown = fixtureDocument();
    EXPECT_EQ(analyze::reportSummary(shown->document), expected);
    // The same counts must come from the function and from the page, so the two cannot drift
    // apart.
    EXPECT_EQ(json::parse(embeddedData(pageOf(shown->document))).at("summary"), expected);
}

// One directory's document holds each missing name of each package.
TEST(HtmlReport, SummaryCountsMissingNamesOfEachPackage) {
    Shown shown(graphNamed("a"));
    shown.document.missing = {{"a", 0, "x", false}, {"a", 0, "y", false}, {"b", 0, "z", false}};
    // Package "a" lacks two names and "b" one, so the count is 3 names and not 2 packages.
    EXPECT_EQ(analyze::reportSummary(shown.document).at("missing"), 3);
}

}  // namespace
