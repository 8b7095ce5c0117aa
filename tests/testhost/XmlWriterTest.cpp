// The XML writer, read back with pugixml: whatever text and attribute
// values an element holds come back unchanged.

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <sstream>
#include <string>

#include "tools/host/JunitReport.h"

namespace {

using host::XmlElement;
// Values with everything markup or a parser could take for its own;
// character data has line feeds only, as the writers expect.
const std::string kHard = host::xmlText(" <a b=\"c\" d='e'>&amp; ]]> \t tab\r\ncr lf\rcr\n  spaces  \xC3\xA9\xFF ");
// Must stay below kHard, since constants in one file are initialized from top to bottom. The
// attributes use kHard with its carriage returns, so the writer has to keep those through a parser
// that normalizes line ends.
const std::string kHardText = host::withLineFeeds(kHard);

// No element here has both text and children, so the comparison needs no rule for mixed content.
// The second testcase covers an element with neither.
XmlElement document() {
    XmlElement failure{"failure", {{"message", kHard}, {"type", ""}}, kHardText, {}};
    XmlElement output{"system-out", {}, kHardText, {}};
    XmlElement testcase{"testcase", {{"name", kHard}}, "", {failure, output}};
    XmlElement empty{"testcase", {{"name", "empty"}}, "", {}};
    return {"testsuites", {{"name", "root"}}, "", {{"testsuite", {{"name", kHard}}, "", {testcase, empty}}}};
}

// Walks the parsed tree and the source tree together, so order matters for attributes and children
// alike.
void expectSame(const pugi::xml_node& node, const XmlElement& element) {
    EXPECT_EQ(std::string(node.name()), element.name);
    std::size_t attributes = 0;
    for (const pugi::xml_attribute& attribute : node.attributes()) {
        // Stops before the index runs past the expected attributes. The count after the loop
        // catches the opposite case, attributes that were lost.
        ASSERT_LT(attributes, element.attributes.size()) << element.name;
        EXPECT_EQ(std::string(attribute.name()), element.attributes[attributes].first);
        EXPECT_EQ(std::string(attribute.value()), element.attributes[attributes].second);
        ++attributes;
    }
    EXPECT_EQ(attributes, element.attributes.size()) << element.name;
    // pugixml returns the first piece of text in a node, so text that the writer split over
    // several sections would come back short and fail here.
    EXPECT_EQ(std::string(node.text().get()), element.text) << element.name;
    std::size_t children = 0;
    for (const pugi::xml_node& child : node.children()) {
        // Text is a child node as well in pugixml; it was compared above and must not be counted
        // as an element.
        if (child.type() != pugi::node_element)
            continue;
        ASSERT_LT(children, element.children.size()) << element.name;
        expectSame(child, element.children[children++]);
    }
    EXPECT_EQ(children, element.children.size()) << element.name;
}

TEST(XmlWriterTest, WhatItWritesReadsBackTheSame) {
    std::ostringstream out;
    host::writeXml(out, document());
    pugi::xml_document parsed;
    // The parser reads up to the first nul. None can occur earlier, because xmlText has replaced
    // such bytes in the values.
    const pugi::xml_parse_result result = parsed.load_string(out.str().c_str());
    ASSERT_TRUE(result) << result.description() << "\n" << out.str();
    expectSame(parsed.document_element(), document());
}

TEST(XmlWriterTest, DeclaresUtf8) {
    std::ostringstream out;
    host::writeXml(out, document());
    // The declaration must be the very first bytes, as XML allows nothing before it, not even a
    // blank.
    EXPECT_EQ(out.str().rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>", 0), 0u) << out.str();
}

}  // namespace
