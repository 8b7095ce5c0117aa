/*
 * Turns a scan of a source tree into graphs and looks names up in them. The scan's files become
 * the nodes of a file graph, which is then aggregated to the granularity asked for; includes that
 * were missing or unresolved are set aside in lists instead of becoming edges. The lookups accept
 * either a node's own name or the path of a file in the tree.
 */
#include "tools/analyze/TreeAnalysis.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <string_view>
#include <utility>

namespace analyze {

namespace {

// The node an include that resolved leads to.
std::string targetNode(const ResolvedInclude& include) {
    // Brackets mark an angled external include whose target is still the text as written: vector
    // for both gives vector in angle brackets. A target that differs from the written text is used
    // as it is.
    if (include.resolution == Resolution::external && include.directive.form == IncludeDirective::Form::angled &&
        include.target == include.directive.written)
        return "<" + include.target + ">";
    return include.target;
}

IncludeGraph fileGraphOf(const TreeScan& scan, TreeAnalysis& analysis) {
    std::vector<GraphNode> nodes;
    nodes.reserve(scan.files.size());
    std::vector<Include> includes;
    std::size_t directives = 0;
    // Counts every directive to reserve once; this is an upper bound, as some directives give no
    // edge.
    for (const ScannedFile& file : scan.files)
        directives += file.includes.size();
    includes.reserve(directives);
    for (const ScannedFile& file : scan.files) {
        nodes.push_back({file.path, NodeKind::file, {file.path}});
        for (const ResolvedInclude& include : file.includes) {
            const IncludeDirective& directive = include.directive;
            switch (include.resolution) {
            case Resolution::inTree:
            case Resolution::external:
                includes.push_back(
                    {file.path, targetNode(include), {file.path, directive.line, directive.conditional}});
                break;
            case Resolution::missing:
                // No edge is made here, so the graph alone does not show that this include exists;
                // only the list does.
                analysis.missing.push_back({file.path, directive.line, directive.written, include.namesFolder});
                break;
            case Resolution::unresolved:
                analysis.unresolved.push_back({file.path, directive.line, directive.written, false});
                break;
            }
        }
    }
    return IncludeGraph(std::move(nodes), std::move(includes));
}

bool endsWith(std::string_view text, std::string_view ending) {
    // The size test must come first: with a shorter text the subtraction would wrap around and
    // compare would throw.
    return text.size() >= ending.size() && text.compare(text.size() - ending.size(), ending.size(), ending) == 0;
}

}  // namespace

TreeAnalysis analyzeTree(const TreeScanOptions& options, Granularity granularity) {
    TreeScan scan = scanTree(options);
    TreeAnalysis analysis;
    analysis.root = scan.root;
    analysis.granularity = granularity;
    // Also fills the missing and unresolved lists of the analysis, and must run before aggregate,
    // which reads the file graph.
    analysis.fileGraph = fileGraphOf(scan, analysis);
    analysis.graph = aggregate(analysis.fileGraph, granularity);
    analysis.unreadable = std::move(scan.unreadable);
    analysis.notScanned = std::move(scan.notScanned);
    return analysis;
}

std::optional<std::string> treeFileAt(const TreeAnalysis& analysis, const std::string& path) {
    const std::filesystem::path given(path);
    // Normalized as text only, without touching the disk: lib/../src/a.cpp becomes src/a.cpp. A
    // relative path is thus taken from the tree's root, not from the working directory.
    std::string relative = given.lexically_normal().generic_string();
    if (given.is_absolute()) {
        const std::string prefix = analysis.root + "/";
        if (relative.compare(0, prefix.size(), prefix) != 0)
            return std::nullopt;
        relative.erase(0, prefix.size());
    }
    const std::optional<NodeId> node = analysis.fileGraph.find(relative);
    if (!node || analysis.fileGraph.kind(*node) == NodeKind::external)
        return std::nullopt;
    return relative;
}

std::optional<NodeId> nodeNamed(const TreeAnalysis& analysis, const std::string& name) {
    // A node's own name wins; only then is the name tried as a file, whose aggregate is looked up.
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
