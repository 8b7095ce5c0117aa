/*
 * Copies an element tree into a pugixml document and has it saved as UTF-8, indented by two
 * spaces. Values are handed over unescaped, because pugixml escapes them when it saves.
 */
#include <pugixml.hpp>

#include "tools/host/XmlWriter.h"

namespace host {

namespace {

void append(pugi::xml_node parent, const XmlElement& element) {
    pugi::xml_node node = parent.append_child(element.name.c_str());
    for (const auto& [name, value] : element.attributes)
        node.append_attribute(name.c_str()).set_value(value.c_str());
    // Added before the children, to keep the order XmlElement promises; an empty text gets no
    // node.
    if (!element.text.empty())
        node.append_child(pugi::node_pcdata).set_value(element.text.c_str());
    for (const XmlElement& child : element.children)
        append(node, child);
}

}  // namespace

void writeXmlWithPugixml(std::ostream& out, const XmlElement& root) {
    pugi::xml_document document;
    pugi::xml_node declaration = document.append_child(pugi::node_declaration);
    declaration.append_attribute("version").set_value("1.0");
    declaration.append_attribute("encoding").set_value("UTF-8");
    append(document, root);
    document.save(out, "  ", pugi::format_indent, pugi::encoding_utf8);
}

}  // namespace host
