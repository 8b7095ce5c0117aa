#include "include_analysis/reports/HtmlReport.h"

#include <cstddef>
#include <ostream>
#include <set>
#include <string>
#include <string_view>

#include "include_analysis/graph/GraphAlgorithms.h"
#include "include_analysis/reports/JsonReport.h"

// The page's text around its data, made at build time from
// include_analysis/reports/page/ (cmake/ReportPage.cmake).
namespace analyze::report_page {
extern const char kPageBeforeData[];
extern const std::size_t kPageBeforeDataSize;
extern const char kPageAfterData[];
extern const std::size_t kPageAfterDataSize;
}  // namespace analyze::report_page

namespace analyze {

namespace {

using Json = nlohmann::json;

// The counts of reportSummary, the graph's levels worked out already.
Json summaryOf(const GraphDocument& document, const Levels& levels) {
    const IncludeGraph& graph = *document.graph;
    return Json{
        {"nodes", graph.size()},
        {"edges", graph.edges().size()},
        {"external", countOfKind(graph, NodeKind::external)},
        {"cycles", stronglyConnectedComponents(graph).size()},
        {"levels", std::set<std::size_t>(levels.level.begin(), levels.level.end()).size()},
        {"violations", document.violations.size()},
        {"missing", document.missing.size()},
        {"unresolved", document.unresolved.size()},
    };
}

// The data as JSON that is safe between <script> and </script>: ASCII only
// (so U+2028 and U+2029 are escapes too), and '<', which appears only inside
// strings, as \u003c, so that neither "</script" nor "<!--" can occur.
void writeEmbedded(std::ostream& out, const Json& value) {
    const std::string text = value.dump(-1, ' ', true, Json::error_handler_t::replace);
    std::size_t start = 0;
    for (std::size_t at = text.find('<'); at != std::string::npos; at = text.find('<', start)) {
        out.write(text.data() + start, static_cast<std::streamsize>(at - start));
        out << "\\u003c";
        start = at + 1;
    }
    out.write(text.data() + start, static_cast<std::streamsize>(text.size() - start));
}

}  // namespace

Json reportSummary(const GraphDocument& document) {
    return summaryOf(document, levelize(*document.graph));
}

void writeHtmlReport(std::ostream& out, const GraphDocument& document) {
    out.write(report_page::kPageBeforeData, static_cast<std::streamsize>(report_page::kPageBeforeDataSize));
    // The levels cost as much as the reach counts: worked out once.
    const Levels levels = levelize(*document.graph);
    out << "{\"graph\":";
    writeEmbedded(out, graphJson(document, levels));
    out << ",\"summary\":";
    writeEmbedded(out, summaryOf(document, levels));
    out << '}';
    out.write(report_page::kPageAfterData, static_cast<std::streamsize>(report_page::kPageAfterDataSize));
}

}  // namespace analyze
