#include "include_analysis/reports/Sarif.h"

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <nlohmann/json.hpp>
#include <string>

#include "common/Utf8.h"

namespace analyze {

namespace {

// Members keep the order in which they are added.
using Json = nlohmann::ordered_json;

constexpr int kIndent = 2;
constexpr const char* kSchema =
    "https://docs.oasis-open.org/sarif/sarif/v2.1.0/errata01/os/schemas/sarif-schema-2.1.0.json";
constexpr const char* kRootBase = "SRCROOT";

struct FindingKind {
    const char* id;
    const char* name;
    const char* description;
};

// In the order of the driver's rules, which results name by index.
constexpr FindingKind kKinds[] = {
    {kForbiddenIncludeRule, "ForbiddenInclude", "A file includes a file that a forbid rule keeps it from including."},
    {kLayerViolationRule, "LayerViolation", "A file of a lower layer includes a file of a higher layer."},
    {kIncludeCycleRule, "IncludeCycle", "Files include each other, directly or through others."},
};
constexpr std::size_t kForbiddenIncludeIndex = 0;
constexpr std::size_t kLayerViolationIndex = 1;
constexpr std::size_t kIncludeCycleIndex = 2;

Json textOf(const std::string& bytes) {
    return utf8::valid(bytes);
}

Json messageOf(const std::string& text) {
    return {{"text", textOf(text)}};
}

bool isUnreserved(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
           c == '_' || c == '~';
}

// `path` as a URI path: every byte but the unreserved ones and '/' as %XX,
// so that a name with blanks, '#', '%' or bytes outside UTF-8 keeps them all.
std::string uriPathOf(const std::string& path) {
    static const char* const kHex = "0123456789ABCDEF";
    std::string uri;
    for (const char c : path) {
        const auto byte = static_cast<unsigned char>(c);
        if (isUnreserved(c) || c == '/') {
            uri += c;
        } else {
            uri += '%';
            uri += kHex[byte >> 4U];
            uri += kHex[byte & 0xFU];
        }
    }
    return uri;
}

// The file URI of the folder `root`, ending in '/' as a base must:
// "/usr/src/" -> "file:///usr/src/", "C:/src/" -> "file:///C:/src/",
// "//host/share/" -> "file://host/share/".
std::string rootUriOf(const std::filesystem::path& root) {
    // A share's name is absolute as it stands; MinGW's filesystem would
    // make it a path on the current drive, and its generic form drops one of
    // the two leading slashes.
    std::string given = root.u8string();
    std::replace(given.begin(), given.end(), '\\', '/');
    const bool share = given.rfind("//", 0) == 0;
    std::error_code ignored;
    std::string path = share ? given : std::filesystem::absolute(root, ignored).lexically_normal().generic_u8string();
    if (path.empty() || path.back() != '/')
        path += '/';
    if (share)
        return "file:" + uriPathOf(path);
    if (path.front() == '/')
        return "file://" + uriPathOf(path);
    // A drive's colon is part of the path, as file URIs write it.
    const bool drive = path.size() >= 2 && path[1] == ':';
    return "file:///" + (drive ? path.substr(0, 2) + uriPathOf(path.substr(2)) : uriPathOf(path));
}

// Where the directive of `step` stands.
Json locationOf(const Include& step) {
    Json physical = {
        {"artifactLocation",
         {{"uri", uriPathOf(step.site.file.empty() ? step.from : step.site.file)}, {"uriBaseId", kRootBase}}}};
    // A graph without lines has no region to show (a region starts at line 1).
    if (step.site.line > 0)
        physical["region"] = {{"startLine", step.site.line}};
    return {{"physicalLocation", physical}};
}

Json codeFlowOf(const std::vector<Include>& steps) {
    Json locations = Json::array();
    for (const Include& step : steps) {
        Json location = locationOf(step);
        location["message"] = messageOf("includes " + step.to);
        locations.push_back({{"location", location}});
    }
    Json threadFlow = Json::object();
    threadFlow["locations"] = locations;
    Json codeFlow = Json::object();
    codeFlow["threadFlows"] = Json::array({threadFlow});
    return Json::array({codeFlow});
}

Json resultOf(std::size_t kind, const std::string& message, const std::vector<Include>& steps) {
    Json result = {
        {"ruleId", kKinds[kind].id}, {"ruleIndex", kind}, {"level", "error"}, {"message", messageOf(message)}};
    if (!steps.empty()) {
        result["locations"] = Json::array({locationOf(steps.front())});
        result["codeFlows"] = codeFlowOf(steps);
    }
    return result;
}

Json resultOf(const Violation& violation) {
    const Include& step = violation.chain.front();
    const bool forbidden = violation.kind == RuleKind::forbid;
    const std::string breach = forbidden ? ", which '" : ", a higher layer, which '";
    return resultOf(forbidden ? kForbiddenIncludeIndex : kLayerViolationIndex,
                    step.from + " includes " + step.to + breach + violation.rule + "' forbids", violation.chain);
}

Json resultOf(const IncludeCycle& cycle) {
    std::string path = cycle.nodes.front();
    for (const Include& step : cycle.shortestCycle)
        path += " -> " + step.to;
    Json nodes = Json::array();
    for (const std::string& node : cycle.nodes)
        nodes.push_back(textOf(node));
    Json result =
        resultOf(kIncludeCycleIndex, "include cycle among " + std::to_string(cycle.nodes.size()) + " nodes: " + path,
                 cycle.shortestCycle);
    result["properties"] = {{"nodes", nodes}};
    return result;
}

Json driver() {
    Json rules = Json::array();
    for (const FindingKind& kind : kKinds)
        rules.push_back({{"id", kind.id},
                         {"name", kind.name},
                         {"shortDescription", messageOf(kind.description)},
                         {"defaultConfiguration", {{"level", "error"}}}});
    return {{"name", "analyze"}, {"rules", rules}};
}

}  // namespace

void writeSarif(std::ostream& out, const std::vector<Violation>& violations, const std::vector<IncludeCycle>& cycles,
                const std::filesystem::path& root) {
    Json results = Json::array();
    for (const Violation& violation : violations)
        results.push_back(resultOf(violation));
    for (const IncludeCycle& cycle : cycles)
        results.push_back(resultOf(cycle));
    const Json run = {{"tool", {{"driver", driver()}}},
                      {"originalUriBaseIds", {{kRootBase, {{"uri", rootUriOf(root)}}}}},
                      {"results", results}};
    const Json log = {{"$schema", kSchema}, {"version", "2.1.0"}, {"runs", Json::array({run})}};
    out << log.dump(kIndent) << '\n';
}

void writeSarif(std::ostream& out, const GraphDocument& document) {
    writeSarif(out, document.violations, findCycles(*document.graph), document.root);
}

}  // namespace analyze
