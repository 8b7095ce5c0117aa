/*
 * Turns test suites into a JUnit XML document in two steps: junitDocument() builds a tree of
 * XmlElement, and writeXml() prints such a tree. Text is prepared while the tree is built, in a
 * fixed order: line ends where it is character data, then the bytes XML cannot hold, then the
 * length limit. Escaping comes last, during writing, so the limit counts unescaped bytes and
 * cannot cut an entity in two.
 */
#include "tools/host/JunitReport.h"

#include <cstdint>

#include "common/Utf8.h"
#include "tools/host/Seconds.h"

namespace host {

namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

// The gap from 0xD800 to 0xDFFF is the surrogates, which stand for no character of their own.
bool allowedInXml(std::uint32_t c) {
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD) ||
           (c >= 0x10000 && c <= 0x10FFFF);
}

// The length of the well-formed, allowed character at the start of `bytes`,
// or 0 when there is none.
std::size_t validCharacterAt(std::string_view bytes) {
    const std::size_t length = utf8::sequenceLength(bytes, 0);
    return length != 0 && allowedInXml(utf8::codePointAt(bytes, 0, length)) ? length : 0;
}

// Markup characters as entities; in an attribute also the quote and the
// white space a parser would fold, and a carriage return anywhere, which a
// parser would turn into a line feed.
std::string escaped(std::string_view text, bool inAttribute) {
    std::string out;
    out.reserve(text.size());
    // Single bytes are enough: those of a multi-byte UTF-8 character are all 0x80 or above and
    // fall to the default.
    for (const char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        // XML forbids the sequence ]]> in character data, and escaping each > rules it out.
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

// Calls itself for each child with two more spaces of indent. Without children the closing tag
// comes right after the text, since a line break or indent there would become part of it.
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

struct Counts {
    std::size_t tests = 0;
    std::size_t failures = 0;
    std::size_t errors = 0;
    std::size_t skipped = 0;
    double seconds = 0;

    // Leaves `seconds` alone: libraries may run at the same time, so the sum of their times can
    // exceed the wall time that junitDocument() sets for the total.
    void add(const Counts& other) {
        tests += other.tests;
        failures += other.failures;
        errors += other.errors;
        skipped += other.skipped;
    }
};

Counts countsOf(const TestSuite& suite) {
    Counts counts;
    counts.seconds = suite.seconds;
    for (const TestCase& testCase : suite.cases) {
        ++counts.tests;
        counts.failures += testCase.result == TestCase::Result::Failed ? 1 : 0;
        counts.errors += testCase.result == TestCase::Result::Error ? 1 : 0;
        counts.skipped += testCase.result == TestCase::Result::Skipped ? 1 : 0;
    }
    return counts;
}

// Makes the elements, every text in them held to the limit.
class Elements {
public:
    explicit Elements(std::size_t limit) : limit_(limit) {}

    XmlElement element(const std::string& name, std::vector<std::pair<std::string, std::string>> attributes) const {
        XmlElement result;
        result.name = name;
        // xmlText() goes first: it can turn one byte into three, and limited() needs valid UTF-8
        // to find where characters start.
        for (auto& [key, value] : attributes)
            result.attributes.emplace_back(key, limited(xmlText(value), limit_));
        return result;
    }

    XmlElement withCounts(const std::string& name, const std::string& title, const Counts& counts) const {
        return element(name, {{"name", title},
                              {"tests", std::to_string(counts.tests)},
                              {"failures", std::to_string(counts.failures)},
                              {"errors", std::to_string(counts.errors)},
                              {"skipped", std::to_string(counts.skipped)},
                              {"time", secondsText(counts.seconds)}});
    }

    // An element holding a process's output, or a failure's details, as character data.
    XmlElement textElement(const std::string& name, std::vector<std::pair<std::string, std::string>> attributes,
                           const std::string& text) const {
        XmlElement result = element(name, std::move(attributes));
        // With the line ends changed first, no carriage return is left here for the writer to
        // escape; attribute values skip that step and keep theirs.
        result.text = limited(xmlText(withLineFeeds(text)), limit_);
        return result;
    }

    XmlElement caseElement(const TestCase& testCase, const std::string& className) const {
        const bool skipped = testCase.result == TestCase::Result::Skipped;
        XmlElement result = element("testcase", {{"name", testCase.name},
                                                 {"classname", className},
                                                 {"time", secondsText(testCase.seconds)},
                                                 {"status", skipped ? "notrun" : "run"}});
        if (skipped) {
            result.children.push_back(element("skipped", {{"message", testCase.message}}));
        } else if (testCase.result != TestCase::Result::Passed) {
            // Passed and Skipped are ruled out by now, so what is not Failed is Error. countsOf()
            // makes the same split, and the two must agree for the suite's numbers to match its
            // elements.
            const bool failed = testCase.result == TestCase::Result::Failed;
            result.children.push_back(
                textElement(failed ? "failure" : "error", {{"message", testCase.message}}, testCase.details));
        }
        if (!testCase.output.empty())
            result.children.push_back(textElement("system-out", {}, testCase.output));
        return result;
    }

private:
    std::size_t limit_;
};

// `at`, moved back to the first byte of the UTF-8 character it is in, so
// that a cut there leaves whole characters.
std::size_t characterStart(const std::string& text, std::size_t at) {
    // Bytes of the form 10xxxxxx continue a character: with one at bytes 4 and 5, a cut at 5 moves
    // back to 4. A cut at the very end stays, as there is no byte to look at.
    while (at > 0 && at < text.size() && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80)
        --at;
    return at;
}

}  // namespace

std::string xmlText(std::string_view bytes) {
    std::string text;
    text.reserve(bytes.size());
    while (!bytes.empty()) {
        const std::size_t length = validCharacterAt(bytes);
        // A bad byte is replaced alone and reading resumes at the next one: a, 0xFF, b becomes a,
        // U+FFFD, b.
        if (length == 0) {
            text += kReplacement;
            bytes.remove_prefix(1);
        } else {
            text += bytes.substr(0, length);
            bytes.remove_prefix(length);
        }
    }
    return text;
}

std::string withLineFeeds(std::string_view text) {
    std::string result;
    result.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A carriage return before a line feed is dropped, any other becomes a line feed, so CR CR
        // LF gives two line feeds.
        if (text[i] != '\r')
            result += text[i];
        else if (i + 1 == text.size() || text[i + 1] != '\n')
            result += '\n';
    }
    return result;
}

void writeXml(std::ostream& out, const XmlElement& root) {
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    write(out, root, "");
}

std::string limited(const std::string& text, std::size_t limit) {
    if (limit == 0 || text.size() <= limit)
        return text;
    // Both cuts can only move back, so the head may shrink and the tail grow by a few bytes. With
    // ten ASCII bytes and a limit of 4, the head is the first two bytes, the tail starts at 8, and
    // 6 are left out. The text is longer than the limit here, so the tail cannot start before the
    // head ends.
    const std::size_t headEnd = characterStart(text, limit / 2);
    const std::size_t tailStart = characterStart(text, text.size() - limit / 2);
    const std::string between = "\n[testhost: " + std::to_string(tailStart - headEnd) +
                                " bytes left out here, beyond the limit of " + std::to_string(limit) + " bytes]\n";
    return text.substr(0, headEnd) + between + text.substr(tailStart);
}

XmlElement junitDocument(const std::vector<TestSuite>& suites, double seconds, std::size_t outputLimit) {
    const Elements elements(outputLimit);
    Counts total;
    total.seconds = seconds;
    std::vector<XmlElement> children;
    for (const TestSuite& suite : suites) {
        const Counts counts = countsOf(suite);
        total.add(counts);
        XmlElement suiteElement = elements.withCounts("testsuite", suite.name, counts);
        for (const TestCase& testCase : suite.cases)
            suiteElement.children.push_back(elements.caseElement(testCase, suite.className));
        if (!suite.otherOutput.empty())
            suiteElement.children.push_back(elements.textElement("system-out", {}, suite.otherOutput));
        if (!suite.errorOutput.empty())
            suiteElement.children.push_back(elements.textElement("system-err", {}, suite.errorOutput));
        children.push_back(std::move(suiteElement));
    }
    // Made after the loop, because its attributes need the counts of every suite.
    XmlElement root = elements.withCounts("testsuites", "testhost", total);
    root.children = std::move(children);
    return root;
}

}  // namespace host
