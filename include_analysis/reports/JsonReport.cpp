/*
 * Turns a GraphDocument into JSON, as text on a stream or as a library value. The functions that
 * know the schema send members one by one to a JsonSink and don't know which kind they feed:
 * DocumentWriter prints each at once, so a large graph never exists as one value, while
 * DocumentBuilder collects them. The order of the calls is the order of the members in the text. A
 * document with `packages` gets the package layout from writeJson, any other the graph layout;
 * graphJson uses the graph layout for both.
 */
#include "include_analysis/reports/JsonReport.h"

#include <algorithm>
#include <iostream>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "common/Utf8.h"
#include "include_analysis/graph/GraphAlgorithms.h"

namespace analyze {

namespace {

// Members keep the order in which they are added.
using Json = nlohmann::ordered_json;

// Blanks per level, used both by the library's dump and by the text written by hand, so that the
// two line up.
constexpr int kIndent = 2;
// Raised when a member changes meaning or goes; new members keep it.
constexpr int kSchemaVersion = 1;

// The library's dump throws on a string that is not UTF-8 unless told otherwise, and names are
// arbitrary bytes, so names must pass through here before they become values.
Json textOf(const std::string& bytes) {
    return utf8::valid(bytes);
}

Json arrayOf(const Names& names) {
    Json array = Json::array();
    for (const std::string& name : names)
        array.push_back(textOf(name));
    return array;
}

// An object of a large array, its members in order: a text, a count, a flag
// or a list of texts. Written straight to text, it needs no library value.
// A list of texts is owned, or one that stays put (a node's files, the names
// of a node's neighbours) is referred to, so that a large graph's names are
// not copied on their way out.
struct NodeNames {
    // Neither pointer owns anything: the graph and the list must stay in place until the element
    // has been handed to the sink.
    const IncludeGraph* graph;
    const Nodes* nodes;
};
using Field = std::variant<std::string_view, std::size_t, bool, Names, const Names*, NodeNames>;
using Element = std::vector<std::pair<const char*, Field>>;

// Calls visit(text) for every text of a list field, in order.
template <typename Visit>
void forEachText(const Field& field, Visit visit) {
    // A field holds one alternative at a time, so at most one of these two lookups finds a list.
    const Names* names = std::get_if<Names>(&field);
    if (const auto* listed = std::get_if<const Names*>(&field))
        names = *listed;
    if (names) {
        for (const std::string& name : *names)
            visit(name);
        return;
    }
    // The caller must have ruled out text, count and flag; std::get throws std::bad_variant_access
    // for them.
    const NodeNames& nodes = std::get<NodeNames>(field);
    for (const NodeId node : *nodes.nodes)
        visit(nodes.graph->name(node));
}

// The counterpart of DocumentWriter::appendField for building values; a new alternative of Field
// needs a branch in both.
Json valueOf(const Field& field) {
    if (const auto* text = std::get_if<std::string_view>(&field))
        return textOf(std::string(*text));
    if (const auto* count = std::get_if<std::size_t>(&field))
        return *count;
    if (const auto* flag = std::get_if<bool>(&field))
        return *flag;
    Json array = Json::array();
    forEachText(field, [&array](const std::string& name) { array.push_back(textOf(name)); });
    return array;
}

// Where the members of a top-level object go, one by one, the elements of
// its arrays too.
class JsonSink {
public:
    // Calls have to come as startArray, then any number of element, then endArray, before the next
    // member or array starts. Arrays opened this way don't nest, because each sink remembers just
    // one.
    virtual ~JsonSink() = default;
    virtual void member(const std::string& key, Json value) = 0;
    virtual void startArray(const std::string& key) = 0;
    virtual void element(Json value) = 0;
    // The same as passing a Json object with these members, but the writer can print it without
    // building one. Views and pointers in it are read during the call and not kept.
    virtual void element(const Element& object) = 0;
    virtual void endArray() = 0;
};

// Writes the object with the same layout the library gives a whole document:
// each value as the library writes it, its lines moved in to the depth where
// it stands, so that they carry the document's indent.
class DocumentWriter : public JsonSink {
public:
    // The opening brace goes out on construction and the closing one in end(), so end() must be
    // called exactly once, after the last member.
    explicit DocumentWriter(std::ostream& out) : out_(out) { out_ << '{'; }

    void member(const std::string& key, Json value) override {
        startMember(key);
        write(value, 1);
    }

    void startArray(const std::string& key) override {
        startMember(key);
        out_ << '[';
        // The count decides about the comma before an element and the line break in endArray, so
        // it has to start anew for each array.
        elements_ = 0;
    }

    void element(Json value) override {
        out_ << (elements_++ == 0 ? "\n" : ",\n") << indent(2);
        write(value, 2);
    }

    void element(const Element& object) override {
        // Each object is put together in text_ and written in one piece; the string is kept
        // between calls so that its memory is used again.
        text_.assign(elements_++ == 0 ? "\n" : ",\n").append(indent(2)).append("{");
        const char* separator = "\n";
        for (const auto& [key, field] : object) {
            // Keys are copied without escaping, so they must be plain literals without quotes,
            // backslashes or control characters.
            text_.append(separator).append(indent(3)).append("\"").append(key).append("\": ");
            appendField(field);
            separator = ",\n";
        }
        if (object.empty())
            text_.append("}");
        else
            text_.append("\n").append(indent(2)).append("}");
        out_ << text_;
    }

    void endArray() override {
        // An empty array stays "[]" on one line, as the library prints it.
        if (elements_ != 0)
            out_ << '\n' << indent(1);
        out_ << ']';
    }

    // Without members the result is "{}", otherwise the brace stands on a line of its own.
    void end() { out_ << (members_ == 0 ? "}" : "\n}") << '\n'; }

private:
    // The blanks before a line `depth` levels deep (four at most).
    static std::string_view indent(int depth) {
        // Eight blanks cover four levels of two. substr cuts off at the end without an error, so a
        // deeper level would silently be indented like the fourth unless this is lengthened.
        static constexpr std::string_view kBlanks = "        ";
        return kBlanks.substr(0, static_cast<std::size_t>(depth) * kIndent);
    }

    void startMember(const std::string& key) {
        out_ << (members_++ == 0 ? "\n" : ",\n") << indent(1) << Json(key).dump() << ": ";
    }

    // A member of an element, which stands three levels deep.
    void appendField(const Field& field) {
        if (const auto* text = std::get_if<std::string_view>(&field))
            appendText(*text);
        else if (const auto* count = std::get_if<std::size_t>(&field))
            text_.append(std::to_string(*count));
        else if (const auto* flag = std::get_if<bool>(&field))
            text_.append(*flag ? "true" : "false");
        else
            appendList(field);
    }

    // Names stand at depth four and the closing bracket at three, under the member that holds
    // them; an empty list is "[]".
    void appendList(const Field& field) {
        text_.append("[");
        bool empty = true;
        forEachText(field, [&](const std::string& name) {
            text_.append(empty ? "\n" : ",\n").append(indent(4));
            appendText(name);
            empty = false;
        });
        if (!empty)
            text_.append("\n").append(indent(3));
        text_.append("]");
    }

    // Printable ASCII without quote or backslash as it is, anything else as
    // the library escapes it.
    void appendText(std::string_view text) {
        // Most of the work for a large graph is names, and a plain one can be copied between
        // quotes without a library value. Bytes outside ASCII fail the test whether char is signed
        // or not.
        const bool plain =
            std::all_of(text.begin(), text.end(), [](char c) { return c >= ' ' && c <= '~' && c != '"' && c != '\\'; });
        if (plain)
            text_.append("\"").append(text).append("\"");
        else
            text_.append(Json(utf8::valid(text)).dump(-1, ' ', true));
    }

    // Every line break of the library's text is one of its layout: with
    // ASCII output, a string holds none.
    void write(const Json& value, int depth) {
        const std::string text = value.dump(kIndent, ' ', true);
        // The first line gets no blanks, as the caller has already written the key or the indent
        // before it. At depth 1, a line the library indents by two ends up indented by four.
        const std::string_view blanks = indent(depth);
        std::size_t start = 0;
        for (std::size_t lineFeed = text.find('\n'); lineFeed != std::string::npos; lineFeed = text.find('\n', start)) {
            out_.write(text.data() + start, static_cast<std::streamsize>(lineFeed + 1 - start));
            out_ << blanks;
            start = lineFeed + 1;
        }
        out_.write(text.data() + start, static_cast<std::streamsize>(text.size() - start));
    }

    std::ostream& out_;
    std::string text_;
    int members_ = 0;
    int elements_ = 0;
};

// Builds the object as one value.
class DocumentBuilder : public JsonSink {
public:
    void member(const std::string& key, Json value) override { document_[key] = std::move(value); }
    void startArray(const std::string& key) override {
        document_[key] = Json::array();
        // Remembered because element() is not told which array it adds to.
        open_ = key;
    }
    void element(Json value) override { document_[open_].push_back(std::move(value)); }
    void element(const Element& object) override {
        Json value = Json::object();
        for (const auto& [key, field] : object)
            value[key] = valueOf(field);
        // The Json overload does the appending, so both kinds of element end up in the array last
        // started.
        element(std::move(value));
    }
    void endArray() override {}

    // Moves the object out, so the builder should be used for nothing more afterwards.
    Json take() { return std::move(document_); }

private:
    Json document_ = Json::object();
    std::string open_;
};

// Here "direct" holds the names one step away, while "dependencies" and "dependents" follow the
// includes all the way, with one graph walk each per node.
Json packageObject(const IncludeGraph& graph, NodeId node) {
    Json package = Json::object();
    package["name"] = textOf(graph.name(node));
    package["kind"] = kindName(graph.kind(node));
    package["direct"] = arrayOf(graph.namesOf(graph.dependencies(node)));
    package["dependencies"] = arrayOf(graph.namesOf(reachableFrom(graph, node)));
    package["dependents"] = arrayOf(graph.namesOf(reaching(graph, {node})));
    return package;
}

void writePackages(JsonSink& sink, const GraphDocument& document) {
    sink.startArray("packages");
    // With missing names the array is still written but stays empty, so a reader finds the key in
    // either case.
    if (document.packages->complete) {
        const IncludeGraph& graph = *document.graph;
        for (NodeId node = 0; node < graph.size(); ++node) {
            // External names are no packages of the directory; they have a list of their own under
            // "external".
            if (graph.kind(node) != NodeKind::external)
                sink.element(packageObject(graph, node));
        }
    }
    sink.endArray();
}

Json missingOf(const DependencyMap& missingNames) {
    Json missing = Json::object();
    for (const auto& entry : missingNames)
        missing[utf8::valid(entry.first)] = arrayOf(entry.second);
    return missing;
}

Json cyclesOf(const std::vector<IncludeCycle>& cycles, const char* membersKey) {
    Json array = Json::array();
    for (const IncludeCycle& cycle : cycles) {
        // The path is the start of the first step followed by the end of every step: a to b, b to
        // a gives a, b, a. The cycle must have at least one step, as front() on an empty vector is
        // undefined.
        Names shortest{cycle.shortestCycle.front().from};
        for (const Include& step : cycle.shortestCycle)
            shortest.push_back(step.to);
        Json object = Json::object();
        object[membersKey] = arrayOf(cycle.nodes);
        object["shortestCycle"] = arrayOf(shortest);
        array.push_back(std::move(object));
    }
    return array;
}

Element nodeObject(const IncludeGraph& graph, NodeId node, const Levels& levels, const ReachCounts& counts,
                   bool closure) {
    // Names and neighbour lists are only referred to, so the element must not outlive the graph;
    // the closure lists below are computed for it and therefore owned.
    Element object{{"name", std::string_view(graph.name(node))},
                   {"kind", std::string_view(kindName(graph.kind(node)))},
                   {"files", &graph.files(node)},
                   {"level", levels.level[node]},
                   {"inCycle", static_cast<bool>(levels.inCycle[node])},
                   {"direct", NodeNames{&graph, &graph.dependencies(node)}},
                   {"includedBy", NodeNames{&graph, &graph.dependents(node)}},
                   {"dependencyCount", counts.dependencies[node]},
                   {"dependentCount", counts.dependents[node]}};
    // Only the counts are given by default, because full lists for every node can grow with the
    // square of the number of nodes.
    if (closure) {
        object.emplace_back("dependencies", graph.namesOf(reachableFrom(graph, node)));
        object.emplace_back("dependents", graph.namesOf(reaching(graph, {node})));
    }
    return object;
}

Json stepObject(const Include& step) {
    Json object = Json::object();
    object["from"] = textOf(step.from);
    object["to"] = textOf(step.to);
    object["file"] = textOf(step.site.file);
    object["line"] = step.site.line;
    return object;
}

Json includesOf(const std::vector<UnfollowedInclude>& includes) {
    Json array = Json::array();
    for (const UnfollowedInclude& include : includes) {
        Json object = Json::object();
        object["file"] = textOf(include.file);
        object["line"] = include.line;
        object["include"] = textOf(include.include);
        array.push_back(std::move(object));
    }
    return array;
}

void writeTranslationUnits(JsonSink& sink, const std::vector<TranslationUnit>& units) {
    sink.startArray("translationUnits");
    for (const TranslationUnit& unit : units) {
        Json object = Json::object();
        object["file"] = textOf(unit.file);
        object["directory"] = textOf(unit.directory);
        object["includes"] = arrayOf(unit.includes);
        object["missing"] = includesOf(unit.missing);
        sink.element(std::move(object));
    }
    sink.endArray();
}

Json costOf(const BuildCost& cost) {
    Json files = Json::array();
    // The library turns a braced list into an object when every item is a pair that starts with a
    // string, so each push_back adds one object.
    for (const FileCost& file : cost.files)
        files.push_back({{"name", textOf(file.name)},
                         {"lines", file.lines},
                         {"bytes", file.bytes},
                         {"translationUnits", file.translationUnits},
                         {"parsedLines", file.parsedLines}});
    Json includes = Json::array();
    for (const DirectiveCost& include : cost.includes)
        includes.push_back({{"file", textOf(include.file)},
                            {"line", include.line},
                            {"target", textOf(include.target)},
                            {"translationUnits", include.translationUnits},
                            {"saving", include.saving}});
    Json object = {{"translationUnits", cost.translationUnits},
                   {"totalLines", cost.totalLines},
                   {"files", std::move(files)},
                   {"includes", std::move(includes)}};
    // The key is absent when no hotspots were worked out, which differs from an empty list.
    if (cost.hotspots) {
        Json hotspots = Json::array();
        for (const Hotspot& hotspot : *cost.hotspots)
            hotspots.push_back({{"name", textOf(hotspot.name)},
                                {"changes", hotspot.changes},
                                {"rebuildLines", hotspot.rebuildLines},
                                {"score", hotspot.score}});
        object["hotspots"] = std::move(hotspots);
    }
    return object;
}

// `levels` must have been computed from this document's graph, as it is indexed by the same
// NodeIds. The caller passes it in so that the HTML report can use one computation twice.
void writeGraphMembers(JsonSink& sink, const GraphDocument& document, const Levels& levels) {
    const IncludeGraph& graph = *document.graph;
    sink.member("schemaVersion", kSchemaVersion);
    sink.member("root", textOf(document.root));
    sink.member("granularity", document.granularity);
    // Worked out once for all nodes; nodeObject only picks its two numbers out.
    const ReachCounts counts = reachCounts(graph);
    sink.startArray("nodes");
    for (NodeId node = 0; node < graph.size(); ++node)
        sink.element(nodeObject(graph, node, levels, counts, document.closure));
    sink.endArray();
    sink.startArray("edges");
    for (const IncludeGraph::Edge& edge : graph.edges()) {
        // Edges are the other large array, so they too go out as an Element whose texts are views
        // into the graph.
        Element object{{"from", std::string_view(graph.name(edge.from))},
                       {"to", std::string_view(graph.name(edge.to))},
                       {"file", std::string_view(edge.site.file)},
                       {"line", edge.site.line},
                       {"conditional", edge.site.conditional}};
        // The same condition adds the top-level list of units below, so an edge has its
        // "translationUnits" exactly when the document has that list.
        if (document.translationUnits != nullptr)
            object.emplace_back("translationUnits", edge.site.translationUnits);
        sink.element(object);
    }
    sink.endArray();
    sink.member("missing", includesOf(document.missing));
    sink.member("unresolved", includesOf(document.unresolved));
    sink.member("cycles", cyclesOf(findCycles(graph), "nodes"));
    Json violations = Json::array();
    for (const Violation& violation : document.violations) {
        Json chain = Json::array();
        for (const Include& step : violation.chain)
            chain.push_back(stepObject(step));
        Json object = Json::object();
        object["rule"] = textOf(violation.rule);
        object["chain"] = std::move(chain);
        violations.push_back(std::move(object));
    }
    sink.member("violations", std::move(violations));
    if (document.translationUnits != nullptr)
        writeTranslationUnits(sink, *document.translationUnits);
    if (document.cost != nullptr)
        sink.member("cost", costOf(*document.cost));
}

// The one-directory document: the packages with their lists, and the
// analyzer's findings.
void writePackageMembers(JsonSink& sink, const GraphDocument& document) {
    const PackageFindings& findings = *document.packages;
    // The version comes first in both layouts, so a reader can check it before anything else.
    sink.member("schemaVersion", kSchemaVersion);
    sink.member("directory", textOf(document.root));
    writePackages(sink, document);
    sink.member("missing", missingOf(findings.missing));
    sink.member("external", arrayOf(findings.external));
    sink.member("roots", arrayOf(findings.roots));
    sink.member("cycleRoots", arrayOf(findings.cycleRoots));
    // Cycles are looked for only when no name is missing; otherwise the member is an empty array,
    // like "packages".
    sink.member("cycles", findings.complete ? cyclesOf(findCycles(*document.graph), "packages") : Json::array());
}

}  // namespace

void writeJson(std::ostream& out, const GraphDocument& document) {
    DocumentWriter writer(out);
    // Levels appear only in the graph layout, so they are not computed for packages.
    if (document.packages)
        writePackageMembers(writer, document);
    else
        writeGraphMembers(writer, document, levelize(*document.graph));
    writer.end();
    out.flush();
}

nlohmann::json graphJson(const GraphDocument& document) {
    return graphJson(document, levelize(*document.graph));
}

nlohmann::json graphJson(const GraphDocument& document, const Levels& levels) {
    DocumentBuilder builder;
    writeGraphMembers(builder, document, levels);
    // Converting from the ordered type to the default one gives up the order of insertion: the
    // default type keeps its keys sorted.
    return nlohmann::json(builder.take());
}

}  // namespace analyze
