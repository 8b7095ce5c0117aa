#pragma once

#include <cstddef>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tools/host/TestReport.h"

// The JUnit report: the suites as an XML document, the plug-ins' bytes made
// text that XML can hold, and the writer.
namespace host {

// An XML element to write: its names and values are UTF-8 made only of
// characters XML allows (see xmlText).
struct XmlElement {
    std::string name;
    std::vector<std::pair<std::string, std::string>> attributes;
    // Character data, written before the children; its line ends are line
    // feeds (see withLineFeeds).
    std::string text;
    std::vector<XmlElement> children;
};

// `bytes` as text an XML document can hold: every byte that is not part of
// a well-formed UTF-8 sequence, and every character XML 1.0 forbids (control
// characters other than tab, line feed and carriage return; U+FFFE, U+FFFF),
// becomes U+FFFD, the replacement character. Valid UTF-8 passes unchanged.
std::string xmlText(std::string_view bytes);

// `text` with each line end, CR LF or a lone CR, as a line feed: the form in
// which an XML parser hands character data on in any case.
std::string withLineFeeds(std::string_view text);

// Writes `root` as a whole UTF-8 XML document, with its declaration, to
// `out`, escaping what markup would take for its own.
void writeXml(std::ostream& out, const XmlElement& root);

// `text` (UTF-8, as xmlText makes it) kept to at most about `limit` bytes:
// its head and its tail, whole characters each, with a line between them
// that says how many bytes were left out. A limit of 0 keeps it whole.
std::string limited(const std::string& text, std::size_t limit);

// The suites as a JUnit document in the form CI servers read (the one
// ctest --output-junit writes, with one <testsuite> per library under
// <testsuites>, whose time is `seconds`, the run's wall time). Every name
// and text is passed through xmlText, and every text node and attribute
// value is limited() to `outputLimit` bytes.
XmlElement junitDocument(const std::vector<TestSuite>& suites, double seconds, std::size_t outputLimit);

// The limit of a text in the JUnit file unless --junit-output-limit says otherwise: 1 MiB.
inline constexpr std::size_t kDefaultOutputLimit = std::size_t{1} << 20;

}  // namespace host
