#include <string>
#include <string_view>

#include "tools/host/XmlWriter.h"

namespace host {

namespace {

// Markup characters as entities; in an attribute also the quote and the
// white space a parser would fold, and a carriage return anywhere, which a
// parser would turn into a line feed.
std::string escaped(std::string_view text, bool inAttribute) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '\r': out += "&#13;"; break;
        case '"': out += inAttribute ? "&quot;" : "\""; break;
        case '\n': out += inAttribute ? "&#10;" : "\n"; break;
        case '\t': out += inAttribute ? "&#9;" : "\t"; break;
        default: out += c;
        }
    }
    return out;
}

void write(std::ostream& out, const XmlElement& element, const std::string& indent) {
    out << indent << "<" << element.name;
    for (const auto& [name, value] : element.attributes)
        out << " " << name << "=\"" << escaped(value, true) << "\"";
    if (element.text.empty() && element.children.empty()) {
        out << " />\n";
        return;
    }
    out << ">" << escaped(element.text, false);
    if (!element.children.empty()) {
        out << "\n";
        for (const XmlElement& child : element.children)
            write(out, child, indent + "  ");
        out << indent;
    }
    out << "</" << element.name << ">\n";
}

}  // namespace

void writeXmlByEscaping(std::ostream& out, const XmlElement& root) {
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    write(out, root, "");
}

}  // namespace host
