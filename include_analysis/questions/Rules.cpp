/*
 * Reads include rules from text and judges a file graph against them, and turns node chains into
 * include steps. A rules file goes through readRules and parseRules, which hand each line that is
 * neither blank nor a comment to a LineParser; the first bad line throws a RulesError, so a caller
 * gets the full set of rules or none. findViolations then tests each edge on its own against each
 * rule. findCycles and includeSteps need no rules: they name the directives behind a path through
 * the graph.
 */
#include "include_analysis/questions/Rules.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string_view>
#include <system_error>

#include "include_analysis/graph/Glob.h"
#include "include_analysis/graph/GraphAlgorithms.h"
#include "platform/FileError.h"

namespace analyze {

namespace {

// A carriage return is a blank too: a rules file written on Windows reads alike.
constexpr std::string_view kBlanks = " \t\r";
constexpr std::string_view kForbid = "forbid";
constexpr std::string_view kLayers = "layers";
constexpr std::string_view kForbidSeparator = "->";
constexpr std::string_view kLayerSeparator = "<";
const char* const kLineForms = "a line is 'forbid GLOB -> GLOB', 'layers GLOB < GLOB < ...' or a '#' comment";

// Returns a view into the caller's text, not a copy. For " a b " the first kept character is at 1
// and the last at 3, so the length is 3 - 1 + 1 = 3: "a b". Text of blanks alone gives an empty
// view.
std::string_view trimmed(std::string_view text) {
    const std::size_t first = text.find_first_not_of(kBlanks);
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

// `text` cut at every `separator`, each part trimmed.
std::vector<std::string_view> partsOf(std::string_view text, std::string_view separator) {
    std::vector<std::string_view> parts;
    for (std::size_t start = 0;;) {
        // At the last part `end` is npos and the length passed to substr is huge, which substr
        // cuts to the end of the text. A trailing separator yields an empty last part: "a < b <"
        // gives "a", "b" and "", so that globFault can reject it.
        const std::size_t end = text.find(separator, start);
        parts.push_back(trimmed(text.substr(start, end - start)));
        if (end == std::string_view::npos)
            return parts;
        start = end + separator.size();
    }
}

// Why `part` is not one glob, or nothing when it is.
std::optional<std::string> globFault(std::string_view part) {
    if (part.empty())
        return "a glob is missing";
    // The parts arrive trimmed, so a blank found here lies between two words.
    if (part.find_first_of(kBlanks) != std::string_view::npos)
        return "'" + std::string(part) + "' is not one glob (a glob holds no blanks)";
    return std::nullopt;
}

// Parses one line and carries the file name and line number for its errors. It keeps a reference
// to the name, which must outlive it.
class LineParser {
public:
    LineParser(const std::string& fileName, std::size_t line) : fileName_(fileName), line_(line) {}

    // The rule `text` (trimmed, not a comment) states.
    Rule parse(std::string_view text) const {
        // A line of one word has no blank, and find_first_of gives npos; min brings that down to
        // the size, as substr throws for a start past the end. "forbid a -> b" splits at 6 into
        // "forbid" and " a -> b", while "forbid" alone leaves an empty rest, which fails on the
        // number of globs.
        const std::size_t wordEnd = std::min(text.find_first_of(kBlanks), text.size());
        const std::string_view word = text.substr(0, wordEnd);
        const std::string_view rest = text.substr(wordEnd);
        if (word == kForbid)
            return {RuleKind::forbid, std::string(text), line_,
                    globs(rest, kForbidSeparator, 2, "'forbid' takes GLOB -> GLOB")};
        if (word == kLayers)
            return {RuleKind::layers, std::string(text), line_,
                    globs(rest, kLayerSeparator, 0, "'layers' takes two layers or more: GLOB < GLOB < ...")};
        fail("unknown rule '" + std::string(word) + "': " + kLineForms);
    }

private:
    // The globs of `text` between `separator`s: exactly `count` of them, or
    // two or more when `count` is 0.
    std::vector<Glob> globs(std::string_view text, std::string_view separator, std::size_t count,
                            const std::string& form) const {
        const std::vector<std::string_view> parts = partsOf(text, separator);
        // "a -> b -> c" makes three parts and fails where 2 are asked for; with 0, a single layer
        // fails and any longer list passes.
        if (count == 0 ? parts.size() < 2 : parts.size() != count)
            fail(form);
        std::vector<Glob> globs;
        for (const std::string_view part : parts) {
            if (const std::optional<std::string> fault = globFault(part))
                fail(*fault + ": " + form);
            globs.emplace_back(part);
        }
        return globs;
    }

    [[noreturn]] void fail(const std::string& cause) const { throw RulesError(fileName_, line_, cause); }

    const std::string& fileName_;
    std::size_t line_;
};

// The index of the first layer of `rule` that holds `path`.
std::optional<std::size_t> layerOf(const Rule& rule, const std::string& path) {
    // Where globs overlap, the earliest in the rule wins, so a file belongs to one layer at most.
    for (std::size_t layer = 0; layer < rule.globs.size(); ++layer)
        if (rule.globs[layer].matches(path))
            return layer;
    return std::nullopt;
}

// Layers count from 0 at the lowest. Under "layers a < b" an include from a (0) to b (1) breaks
// the rule; one from b to a, or within a layer, does not. A file in no layer is not bound by the
// rule.
bool breaks(const Rule& rule, const std::string& from, const std::string& to) {
    if (rule.kind == RuleKind::forbid)
        return rule.globs[0].matches(from) && rule.globs[1].matches(to);
    const std::optional<std::size_t> fromLayer = layerOf(rule, from);
    const std::optional<std::size_t> toLayer = layerOf(rule, to);
    return fromLayer && toLayer && *fromLayer < *toLayer;
}

Include stepOf(const IncludeGraph& graph, const IncludeGraph::Edge& edge) {
    return {graph.name(edge.from), graph.name(edge.to), edge.site};
}

}  // namespace

RulesError::RulesError(const std::string& file, std::size_t line, const std::string& cause)
    : std::runtime_error(file + (line == 0 ? "" : ":" + std::to_string(line)) + ": " + cause),
      file_(file),
      line_(line) {}

std::vector<Rule> parseRules(std::istream& text, const std::string& fileName) {
    std::vector<Rule> rules;
    std::string line;
    // The number goes up on skipped lines too, since `continue` still runs the increment, so
    // errors give the line's place in the file.
    for (std::size_t number = 1; std::getline(text, line); ++number) {
        // A view into `line`, good only until the next getline; the rule keeps its text as a
        // string of its own.
        const std::string_view content = trimmed(line);
        if (content.empty() || content.front() == '#')
            continue;
        rules.push_back(LineParser(fileName, number).parse(content));
    }
    return rules;
}

std::vector<Rule> readRules(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    // A folder opens as a stream here and would read as no rules at all.
    std::error_code ignored;
    // The overload with an error code does not throw: if the path's type cannot be told, it
    // answers false and reading goes on.
    if (!file || std::filesystem::is_directory(path, ignored))
        throw RulesError(path, 0, "cannot be read: " + platform::whyCannotOpen(path));
    return parseRules(file, path);
}

// An edge that breaks two rules is reported once for each. Each chain holds the single step of
// that edge.
std::vector<Violation> findViolations(const std::vector<Rule>& rules, const IncludeGraph& fileGraph) {
    std::vector<Violation> violations;
    for (const Rule& rule : rules)
        for (const IncludeGraph::Edge& edge : fileGraph.edges())
            if (breaks(rule, fileGraph.name(edge.from), fileGraph.name(edge.to)))
                violations.push_back({rule.kind, rule.text, {stepOf(fileGraph, edge)}});
    return violations;
}

std::vector<Include> includeSteps(const IncludeGraph& graph, const Nodes& chain) {
    std::vector<Include> steps;
    // A chain of n nodes gives n - 1 steps; an empty chain or a single node gives none.
    for (std::size_t at = 1; at < chain.size(); ++at) {
        const std::vector<const IncludeGraph::Edge*> directives = graph.edgesBetween(chain[at - 1], chain[at]);
        // Prefers the first directive outside any condition and falls back on the first of all, so
        // a step is marked conditional only when each directive between the two nodes is.
        // Neighbours in the chain must share an edge, or front() would have nothing to return.
        const auto always = std::find_if(directives.begin(), directives.end(),
                                         [](const IncludeGraph::Edge* edge) { return !edge->site.conditional; });
        steps.push_back(stepOf(graph, always != directives.end() ? **always : *directives.front()));
    }
    return steps;
}

std::vector<IncludeCycle> findCycles(const IncludeGraph& graph) {
    std::vector<IncludeCycle> cycles;
    for (const Nodes& nodes : stronglyConnectedComponents(graph)) {
        // Asking for the shortest chain from a node to itself gives the way round the cycle, not
        // an empty path.
        const NodeId first = nodes.front();
        cycles.push_back({graph.namesOf(nodes), includeSteps(graph, shortestChain(graph, first, first))});
    }
    return cycles;
}

}  // namespace analyze
