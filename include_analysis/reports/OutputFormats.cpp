/*
 * Keeps one table that ties each format's name to its help text, scope and writer, and looks
 * entries up in it by name. Both functions hand out the same static table, so a found entry is a
 * pointer into it, not a copy.
 */
#include "include_analysis/reports/OutputFormats.h"

#include "include_analysis/reports/GraphDot.h"
#include "include_analysis/reports/HtmlReport.h"
#include "include_analysis/reports/JsonReport.h"
#include "include_analysis/reports/MakeRules.h"
#include "include_analysis/reports/Sarif.h"
#include "include_analysis/reports/TextReport.h"

namespace analyze {

const std::vector<OutputFormat>& outputFormats() {
    // Built on the first call and const from then on, so pointers to its entries stay valid after
    // the lookup returns.
    static const std::vector<OutputFormat> kFormats{
        {"text", "text", FormatScope::eitherMode, writeText},
        {"json", "JSON", FormatScope::eitherMode, writeJson},
        {"dot", "Graphviz DOT", FormatScope::eitherMode, writeDot},
        {"sarif", "SARIF 2.1.0 (--tree: the rule violations and cycles)", FormatScope::tree, writeSarif},
        {"html", "one HTML page", FormatScope::eitherMode, writeHtmlReport},
        {"make", "make rules as g++ -M writes them (--exact: one per translation unit)", FormatScope::exact,
         writeMakeRules},
    };
    return kFormats;
}

const OutputFormat* outputFormatNamed(std::string_view name) {
    for (const OutputFormat& format : outputFormats()) {
        // Compares characters, case included: "json" finds the second entry, "JSON" finds none.
        if (name == format.name)
            return &format;
    }
    return nullptr;
}

}  // namespace analyze
