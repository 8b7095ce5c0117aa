#include "include_analysis/reports/HtmlReport.h"

#include <cstddef>
#include <ostream>
#include <set>
#include <string>
#include <string_view>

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

const Json& memberOf(const Json& graph, const char* key) {
    static const Json kNone;
    if (!graph.is_object())
        return kNone;
    const auto found = graph.find(key);
    return found == graph.end() ? kNone : *found;
}

// The number of entries of a list, or of names in an object that maps a name
// to a list of names (the missing names of the one-directory mode).
std::size_t entryCount(const Json& value) {
    if (value.is_array())
        return value.size();
    std::size_t count = 0;
    if (value.is_object()) {
        for (const Json& names : value)
            count += names.is_array() ? names.size() : 1;
    }
    return count;
}

std::size_t externalCount(const Json& nodes) {
    std::size_t count = 0;
    if (nodes.is_array()) {
        for (const Json& node : nodes) {
            if (memberOf(node, "kind") == "external")
                ++count;
        }
    }
    return count;
}

std::size_t distinctLevels(const Json& nodes) {
    std::set<Json::number_integer_t> levels;
    if (nodes.is_array()) {
        for (const Json& node : nodes) {
            const Json& level = memberOf(node, "level");
            if (level.is_number_integer())
                levels.insert(level.get<Json::number_integer_t>());
        }
    }
    return levels.size();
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

Json reportSummary(const Json& graph) {
    const Json& nodes = memberOf(graph, "nodes");
    return Json{
        {"nodes", entryCount(nodes)},
        {"edges", entryCount(memberOf(graph, "edges"))},
        {"external", externalCount(nodes)},
        {"cycles", entryCount(memberOf(graph, "cycles"))},
        {"levels", distinctLevels(nodes)},
        {"violations", entryCount(memberOf(graph, "violations"))},
        {"missing", entryCount(memberOf(graph, "missing"))},
        {"unresolved", entryCount(memberOf(graph, "unresolved"))},
    };
}

void writeHtmlReport(std::ostream& out, const Json& graph) {
    const Json& given = memberOf(graph, "summary");
    out.write(report_page::kPageBeforeData, static_cast<std::streamsize>(report_page::kPageBeforeDataSize));
    out << "{\"graph\":";
    writeEmbedded(out, graph);
    out << ",\"summary\":";
    writeEmbedded(out, given.is_object() ? given : reportSummary(graph));
    out << '}';
    out.write(report_page::kPageAfterData, static_cast<std::streamsize>(report_page::kPageAfterDataSize));
}

}  // namespace analyze
