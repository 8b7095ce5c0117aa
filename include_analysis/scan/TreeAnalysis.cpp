#include "include_analysis/scan/TreeAnalysis.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <string_view>
#include <unordered_map>
#include <utility>

namespace analyze {

namespace {

// The node an include that resolved leads to.
std::string targetNode(const ResolvedInclude& include) {
    if (include.resolution == Resolution::external && include.directive.form == IncludeDirective::Form::angled &&
        include.target == include.directive.written)
        return "<" + include.target + ">";
    return include.target;
}

// The names of the external nodes, each once, and which of them each include
// that resolved outside the tree leads to.
class ExternalNames {
public:
    std::size_t indexOf(std::string name) {
        const auto [found, added] = indices_.emplace(std::move(name), names_.size());
        if (added)
            names_.push_back(&found->first);
        return found->second;
    }

    const std::string& name(std::size_t index) const { return *names_[index]; }
    std::size_t size() const { return names_.size(); }

private:
    std::unordered_map<std::string, std::size_t> indices_;
    std::vector<const std::string*> names_;
};

// The nodes of the scanned files and of the external names in byte order of
// their names; `nodeOf` maps a file's index, and an external name's index
// past the files, to its node. A file's node is named as aggregateName
// names it, never as an external name, so no two share a node.
std::vector<GraphNode> sortedNodes(const TreeScan& scan, const ExternalNames& externals, std::vector<NodeId>& nodeOf) {
    const std::size_t files = scan.files.size();
    std::vector<GraphNode> parts;
    parts.reserve(files + externals.size());
    for (const ScannedFile& file : scan.files)
        parts.push_back({aggregateName(file.path, Granularity::file), NodeKind::file, {file.path}});
    for (std::size_t external = 0; external < externals.size(); ++external)
        parts.push_back({externals.name(external), NodeKind::external, {}});
    std::vector<std::size_t> order(parts.size());
    for (std::size_t at = 0; at < order.size(); ++at)
        order[at] = at;
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return parts[a].name < parts[b].name; });
    std::vector<GraphNode> nodes;
    nodes.reserve(parts.size());
    nodeOf.assign(parts.size(), 0);
    for (const std::size_t part : order) {
        nodeOf[part] = nodes.size();
        nodes.push_back(std::move(parts[part]));
    }
    return nodes;
}

// Built by node number: the scan's files and includes already say which
// file each include leads to, so that only external names are looked up.
IncludeGraph fileGraphOf(const TreeScan& scan, IncludesTaken taken, TreeAnalysis& analysis) {
    const std::size_t files = scan.files.size();
    ExternalNames externals;
    std::vector<IncludeGraph::Edge> edges;
    std::size_t directives = 0;
    for (const ScannedFile& file : scan.files)
        directives += file.includes.size();
    edges.reserve(directives);
    for (std::size_t from = 0; from < files; ++from) {
        const ScannedFile& file = scan.files[from];
        for (const ResolvedInclude& include : file.includes) {
            const IncludeDirective& directive = include.directive;
            if (taken == IncludesTaken::unconditional && directive.conditional)
                continue;
            switch (include.resolution) {
            case Resolution::inTree:
            case Resolution::external: {
                const std::size_t to = include.resolution == Resolution::inTree
                                           ? include.targetIndex
                                           : files + externals.indexOf(targetNode(include));
                edges.push_back({from, to, {file.path, directive.line, directive.conditional}});
                break;
            }
            case Resolution::missing:
                analysis.missing.push_back({file.path, directive.line, directive.written, include.namesFolder});
                break;
            case Resolution::unresolved:
                analysis.unresolved.push_back({file.path, directive.line, directive.written, false});
                break;
            }
        }
    }
    std::vector<NodeId> nodeOf;
    std::vector<GraphNode> nodes = sortedNodes(scan, externals, nodeOf);
    for (IncludeGraph::Edge& edge : edges) {
        edge.from = nodeOf[edge.from];
        edge.to = nodeOf[edge.to];
    }
    return IncludeGraph::numbered(std::move(nodes), std::move(edges));
}

bool endsWith(std::string_view text, std::string_view ending) {
    return text.size() >= ending.size() && text.compare(text.size() - ending.size(), ending.size(), ending) == 0;
}

}  // namespace

TreeAnalysis analyzeTree(const TreeScanOptions& options, Granularity granularity, IncludesTaken taken) {
    TreeAnalysis analysis;
    analysis.granularity = granularity;
    {
        // The scan's includes are all in the file graph once it is built, so
        // they go before the second graph is made.
        TreeScan scan = scanTree(options);
        analysis.root = scan.root;
        analysis.fileGraph = fileGraphOf(scan, taken, analysis);
        analysis.unreadable = std::move(scan.unreadable);
        analysis.notScanned = std::move(scan.notScanned);
    }
    analysis.graph = aggregate(analysis.fileGraph, granularity);
    return analysis;
}

std::optional<std::string> treeFileAt(const TreeAnalysis& analysis, const std::string& path) {
    const std::filesystem::path given(path);
    std::string relative = given.lexically_normal().generic_string();
    if (given.is_absolute()) {
        const std::string prefix = analysis.root + "/";
        if (relative.compare(0, prefix.size(), prefix) != 0)
            return std::nullopt;
        relative.erase(0, prefix.size());
    }
    const std::optional<NodeId> node = analysis.fileGraph.find(aggregateName(relative, Granularity::file));
    if (!node || analysis.fileGraph.kind(*node) == NodeKind::external)
        return std::nullopt;
    return relative;
}

std::optional<NodeId> nodeNamed(const TreeAnalysis& analysis, const std::string& name) {
    if (const std::optional<NodeId> node = analysis.graph.find(name))
        return node;
    if (const std::optional<std::string> file = treeFileAt(analysis, name))
        return analysis.graph.find(aggregateName(*file, analysis.granularity));
    return std::nullopt;
}

bool isSourceFile(const std::string& file) {
    static constexpr std::array<std::string_view, 5> kEndings{".c", ".cc", ".cpp", ".cxx", ".c++"};
    return std::any_of(kEndings.begin(), kEndings.end(),
                       [&file](std::string_view ending) { return endsWith(file, ending); });
}

}  // namespace analyze
