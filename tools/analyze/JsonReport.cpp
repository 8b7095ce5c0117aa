/*
 * Writes an analysis as JSON, either streamed to an output or built as one value in memory. The
 * code that chooses the members of a graph document talks only to a sink, so both forms get the
 * same members from the same calls. A sink takes a top-level member whole, or as an array that is
 * opened, filled and closed before the next member; the streaming one also needs a final end call.
 * Small functions turn nodes, includes and cycles into values, and names and paths pass through
 * one conversion to valid UTF-8 on the way. The document functions near the end gather the data of
 * a tree or directory analysis into the common form that is then written.
 */
#include "tools/analyze/JsonReport.h"

#include <iostream>
#include <utility>

#include "tools/Utf8.h"
#include "tools/analyze/ExitStatus.h"
#include "tools/analyze/GraphAlgorithms.h"

namespace analyze {

namespace {

// Members keep the order in which they are added.
using Json = nlohmann::ordered_json;

constexpr int kIndent = 2;
// Raised when a member changes meaning or goes; new members keep it.
constexpr int kSchemaVersion = 1;

// The library's dump throws on a string that is not valid UTF-8, which would leave a document half
// written, so names and paths are converted here first.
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

// Where the members of a top-level object go, one by one, the elements of
// its arrays too.
class JsonSink {
public:
    virtual ~JsonSink() = default;
    virtual void member(const std::string& key, Json value) = 0;
    // Opens an array member. Until endArray only element may follow, since both sinks keep track
    // of a single open array.
    virtual void startArray(const std::string& key) = 0;
    virtual void element(Json value) = 0;
    virtual void endArray() = 0;
};

// Writes the object with the same layout the library gives a whole document.
class DocumentWriter : public JsonSink {
public:
    // The opening brace goes out at once, so end() must be called once, after the last member, to
    // make the output a whole document.
    explicit DocumentWriter(std::ostream& out) : out_(out) { out_ << '{'; }

    void member(const std::string& key, Json value) override {
        startMember(key);
        out_ << dumpAt(value, 1);
    }

    void startArray(const std::string& key) override {
        startMember(key);
        out_ << '[';
        elements_ = 0;
    }

    // The separator goes before an element, not after it, so no comma is left behind the last one;
    // the count tells the first from the rest.
    void element(Json value) override { out_ << (elements_++ == 0 ? "\n" : ",\n") << indent(2) << dumpAt(value, 2); }

    // An array without elements closes on the same line as [], as the library writes an empty one.
    void endArray() override { out_ << (elements_ == 0 ? "]" : "\n" + indent(1) + "]"); }

    void end() { out_ << (members_ == 0 ? "}" : "\n}") << '\n'; }

private:
    static std::string indent(int depth) { return std::string(static_cast<std::size_t>(depth * kIndent), ' '); }

    void startMember(const std::string& key) {
        // The dump quotes and escapes the key but leaves characters beyond ASCII as they are; the
        // keys passed here are ASCII literals.
        out_ << (members_++ == 0 ? "\n" : ",\n") << indent(1) << Json(key).dump() << ": ";
    }

    std::ostream& out_;
    int members_ = 0;
    int elements_ = 0;
};

// Builds the object as one value.
class DocumentBuilder : public JsonSink {
public:
    // A key given twice replaces the earlier value here, while DocumentWriter would write both, so
    // each key may be given only once.
    void member(const std::string& key, Json value) override { document_[key] = std::move(value); }
    void startArray(const std::string& key) override {
        // Put in before any element comes, so that an array left empty shows as [] and is not
        // absent.
        document_[key] = Json::array();
        open_ = key;
    }
    void element(Json value) override { document_[open_].push_back(std::move(value)); }
    void endArray() override {}

    // Moves the document out, so it is the last call on a builder.
    Json take() { return std::move(document_); }

private:
    Json document_ = Json::object();
    std::string open_;
};

// "direct" holds one step of includes, "dependencies" everything reachable over them, with the
// package itself when it lies on a cycle.
Json packageObject(const IncludeGraph& graph, NodeId node) {
    Json package = Json::object();
    package["name"] = textOf(graph.name(node));
    package["kind"] = kindName(graph.kind(node));
    package["direct"] = arrayOf(graph.namesOf(graph.dependencies(node)));
    package["dependencies"] = arrayOf(graph.namesOf(reachableFrom(graph, node)));
    package["dependents"] = arrayOf(graph.namesOf(reaching(graph, {node})));
    return package;
}

// The array is written even when the analysis is incomplete, then empty, so the key is there in
// either case; the graph is asked for only when complete. External names are left out here and get
// a member of their own in printJson.
void writePackages(JsonSink& sink, const Analysis& analysis) {
    sink.startArray("packages");
    if (analysis.isComplete()) {
        const IncludeGraph& graph = analysis.graph();
        for (NodeId node = 0; node < graph.size(); ++node) {
            if (graph.kind(node) != NodeKind::external)
                sink.element(packageObject(graph, node));
        }
    }
    sink.endArray();
}

// Keyed by package name. The keys need the same conversion as the values, because the library
// checks both when it writes them.
Json missingOf(const Analysis& analysis) {
    Json missing = Json::object();
    for (const auto& entry : analysis.missing())
        missing[utf8::valid(entry.first)] = arrayOf(entry.second);
    return missing;
}

// `membersKey` names the list of nodes in each group, "packages" or "nodes" by the kind of
// document.
Json cyclesOf(const std::vector<IncludeCycle>& cycles, const char* membersKey) {
    Json array = Json::array();
    for (const IncludeCycle& cycle : cycles) {
        // Starts with the source of the first step and adds the target of each, so the steps a to
        // b and b to a read a, b, a. The cycle must have at least one step.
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

// `levels` and `counts` are indexed by node id and must come from this very graph. The full lists
// are written only on request, as their total can grow with the square of the number of nodes.
Json nodeObject(const IncludeGraph& graph, NodeId node, const Levels& levels, const ReachCounts& counts, bool closure) {
    Json object = Json::object();
    object["name"] = textOf(graph.name(node));
    object["kind"] = kindName(graph.kind(node));
    object["files"] = arrayOf(graph.files(node));
    object["level"] = levels.level[node];
    // The cast makes this a JSON true or false even if the entry is held as a number.
    object["inCycle"] = static_cast<bool>(levels.inCycle[node]);
    object["direct"] = arrayOf(graph.namesOf(graph.dependencies(node)));
    object["includedBy"] = arrayOf(graph.namesOf(graph.dependents(node)));
    object["dependencyCount"] = counts.dependencies[node];
    object["dependentCount"] = counts.dependents[node];
    if (closure) {
        object["dependencies"] = arrayOf(graph.namesOf(reachableFrom(graph, node)));
        object["dependents"] = arrayOf(graph.namesOf(reaching(graph, {node})));
    }
    return object;
}

// Serves both the edges and the chains of violations; for an edge the caller adds whether it is
// conditional.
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

// `document.graph` must not be null. It is the one body behind writeGraphJson and graphJson, so a
// member added here appears in both.
void writeGraphMembers(JsonSink& sink, const GraphDocument& document) {
    const IncludeGraph& graph = *document.graph;
    sink.member("schemaVersion", kSchemaVersion);
    sink.member("root", textOf(document.root));
    sink.member("granularity", document.granularity);
    // Levels and counts are worked out once for the whole graph; doing so inside the loop would
    // repeat that work for each node.
    const Levels levels = levelize(graph);
    const ReachCounts counts = reachCounts(graph);
    sink.startArray("nodes");
    for (NodeId node = 0; node < graph.size(); ++node)
        sink.element(nodeObject(graph, node, levels, counts, document.closure));
    sink.endArray();
    sink.startArray("edges");
    // One object for each include directive, so two directives joining the same nodes give two
    // entries that differ in their site.
    for (const IncludeGraph::Edge& edge : graph.edges()) {
        Json object = stepObject({graph.name(edge.from), graph.name(edge.to), edge.site});
        object["conditional"] = edge.site.conditional;
        sink.element(std::move(object));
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
}

}  // namespace

// The members that need the graph or the roots come out as empty arrays when something is missing,
// so a script finds the same keys in either case and reads the status or "missing" to tell why.
int printJson(Analysis& analysis) {
    DocumentWriter writer(std::cout);
    writer.member("schemaVersion", kSchemaVersion);
    writer.member("directory", textOf(analysis.input().directory));
    writePackages(writer, analysis);
    writer.member("missing", missingOf(analysis));
    writer.member("external", arrayOf(analysis.namesOfKind(NodeKind::external)));
    Names roots;
    Names cycleRoots;
    if (analysis.isComplete())
        analysis.analyzer().findRoots(roots, cycleRoots);
    writer.member("roots", arrayOf(roots));
    writer.member("cycleRoots", arrayOf(cycleRoots));
    writer.member("cycles", analysis.isComplete() ? cyclesOf(findCycles(analysis.graph()), "packages") : Json::array());
    writer.end();
    std::cout.flush();
    return analysis.isComplete() ? kNothingMissing : kSomethingMissing;
}

// The names are picked by the numeric value of the granularity, so the list must keep the order of
// the enumerators and grow with them.
GraphDocument treeDocument(const TreeAnalysis& analysis, std::vector<Violation> violations, bool closure) {
    static const char* const kGranularityNames[] = {"file", "component", "directory"};
    GraphDocument document;
    document.root = analysis.root;
    document.granularity = kGranularityNames[static_cast<int>(analysis.granularity)];
    // The document only points at the graph, so `analysis` must outlive it.
    document.graph = &analysis.graph;
    document.missing = analysis.missing;
    document.unresolved = analysis.unresolved;
    document.violations = std::move(violations);
    document.closure = closure;
    return document;
}

// The analyzer knows which package misses a name, not which of its files.
GraphDocument directoryDocument(const Analysis& analysis) {
    GraphDocument document;
    document.root = analysis.input().directory;
    document.granularity = "package";
    document.graph = &analysis.graph();
    for (const auto& [package, names] : analysis.missing()) {
        for (const std::string& name : names)
            document.missing.push_back({package, 0, name, false});
    }
    return document;
}

void writeGraphJson(std::ostream& out, const GraphDocument& document) {
    DocumentWriter writer(out);
    writeGraphMembers(writer, document);
    writer.end();
    // Flushing here makes a failed write show in the state of `out` by the time the caller can
    // look at it.
    out.flush();
}

// The plain json type sorts the members of an object by key, so the order in which they were added
// is lost in the result.
nlohmann::json graphJson(const GraphDocument& document) {
    DocumentBuilder builder;
    writeGraphMembers(builder, document);
    return nlohmann::json(builder.take());
}

}  // namespace analyze
