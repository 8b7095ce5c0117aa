#include "tools/analyze/JsonReport.h"

#include <iostream>
#include <nlohmann/json.hpp>

#include "tools/Utf8.h"
#include "tools/analyze/CycleGroups.h"
#include "tools/analyze/DependencyLists.h"
#include "tools/analyze/ExitStatus.h"

namespace analyze {

namespace {

// Members keep the order in which they are added.
using Json = nlohmann::ordered_json;

constexpr int kIndent = 2;
// Raised when a member changes meaning or goes; new members keep it.
constexpr int kSchemaVersion = 1;

Json textOf(const std::string& bytes) {
    return utf8::valid(bytes);
}

Json arrayOf(const Names& names) {
    Json array = Json::array();
    for (const std::string& name : names)
        array.push_back(textOf(name));
    return array;
}

// `value` as the library writes it, indented to stand `depth` levels deep.
// Strings hold no line feed (they are escaped), so every line feed starts a
// line of the value's own layout.
std::string dumpAt(const Json& value, int depth) {
    const std::string text = value.dump(kIndent, ' ', true);
    const std::string indent(static_cast<std::size_t>(depth * kIndent), ' ');
    std::string indented;
    indented.reserve(text.size());
    for (const char c : text) {
        indented += c;
        if (c == '\n')
            indented += indent;
    }
    return indented;
}

// The top-level object, written member by member with the same layout the
// library gives a whole document, so that the large arrays are written
// element by element and never held whole.
class DocumentWriter {
public:
    explicit DocumentWriter(std::ostream& out) : out_(out) { out_ << '{'; }

    void member(const std::string& key, const Json& value) {
        startMember(key);
        out_ << dumpAt(value, 1);
    }

    void startArray(const std::string& key) {
        startMember(key);
        out_ << '[';
        elements_ = 0;
    }

    void element(const Json& value) { out_ << (elements_++ == 0 ? "\n" : ",\n") << indent(2) << dumpAt(value, 2); }

    void endArray() { out_ << (elements_ == 0 ? "]" : "\n" + indent(1) + "]"); }

    void end() { out_ << (members_ == 0 ? "}" : "\n}") << '\n'; }

private:
    static std::string indent(int depth) { return std::string(static_cast<std::size_t>(depth * kIndent), ' '); }

    void startMember(const std::string& key) {
        out_ << (members_++ == 0 ? "\n" : ",\n") << indent(1) << Json(key).dump() << ": ";
    }

    std::ostream& out_;
    int members_ = 0;
    int elements_ = 0;
};

Json packageObject(const std::string& name, NameKind kind, const DependencyLists& lists) {
    const PackageLists& listsOfPackage = lists.of(name);
    Json package = Json::object();
    package["name"] = textOf(name);
    package["kind"] = kindName(kind);
    package["direct"] = arrayOf(listsOfPackage.direct);
    package["dependencies"] = arrayOf(listsOfPackage.dependencies);
    package["dependents"] = arrayOf(lists.dependentsOf(name));
    return package;
}

void writePackages(DocumentWriter& writer, const Analysis& analysis) {
    writer.startArray("packages");
    if (analysis.isComplete()) {
        const DependencyLists lists(analysis);
        for (const auto& entry : analysis.input().kinds) {
            if (entry.second != NameKind::external)
                writer.element(packageObject(entry.first, entry.second, lists));
        }
    }
    writer.endArray();
}

Json missingOf(const Analysis& analysis) {
    Json missing = Json::object();
    for (const auto& entry : analysis.missing())
        missing[utf8::valid(entry.first)] = arrayOf(entry.second);
    return missing;
}

Json cyclesOf(const Analysis& analysis) {
    Json cycles = Json::array();
    if (!analysis.isComplete())
        return cycles;
    for (const CycleGroup& group : cycleGroupsOf(analysis)) {
        Json cycle = Json::object();
        cycle["packages"] = arrayOf(group.packages);
        cycle["shortestCycle"] = arrayOf(group.shortestCycle);
        cycles.push_back(std::move(cycle));
    }
    return cycles;
}

}  // namespace

int printJson(Analysis& analysis) {
    DocumentWriter writer(std::cout);
    writer.member("schemaVersion", kSchemaVersion);
    writer.member("directory", textOf(analysis.input().directory));
    writePackages(writer, analysis);
    writer.member("missing", missingOf(analysis));
    writer.member("external", arrayOf(analysis.namesOfKind(NameKind::external)));
    Names roots;
    Names cycleRoots;
    if (analysis.isComplete())
        analysis.analyzer().findRoots(roots, cycleRoots);
    writer.member("roots", arrayOf(roots));
    writer.member("cycleRoots", arrayOf(cycleRoots));
    writer.member("cycles", cyclesOf(analysis));
    writer.end();
    std::cout.flush();
    return analysis.isComplete() ? kNothingMissing : kSomethingMissing;
}

}  // namespace analyze
