/*
 * Builds an include graph from walking the translation units of a compile database. analyzeExact
 * lists the tree, reads the entries, walks their commands, and then turns each unit's result into
 * a TranslationUnit while merging missing includes and problems across units. Entries, commands
 * and walked units share one index, so their order must not change between these steps. The file
 * graph is made from the finished units and then aggregated. takenIncludes walks chosen units
 * again to list the includes they took, finding them by the same index.
 */
#include "include_analysis/scan/ExactAnalysis.h"

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <unordered_set>
#include <utility>
#include <vector>

#include "common/Text.h"
#include "common/WorkerPool.h"
#include "include_analysis/preprocessor/ExactScan.h"
#include "include_analysis/preprocessor/SourceFiles.h"
#include "include_analysis/preprocessor/TranslationUnitWalk.h"
#include "include_analysis/scan/BadInput.h"
#include "include_analysis/scan/CompileCommands.h"
#include "include_analysis/scan/CompilerFolders.h"
#include "include_analysis/scan/SourceTree.h"
#include "include_analysis/scan/TreeScan.h"

namespace analyze {

namespace {

// Paths as the nodes are named: relative to the root inside it, else absolute.
class NodeNaming {
public:
    // The closing slash keeps a root /w/proj from matching /w/project/a.h.
    explicit NodeNaming(std::string root) : prefix_(std::move(root)) {
        if (prefix_.empty() || prefix_.back() != '/')
            prefix_ += '/';
    }

    std::string operator()(const std::string& path) const {
        // Under the root /w/proj, "/w/proj/src/a.cpp" becomes "src/a.cpp", while
        // "/usr/include/stdio.h" is returned as it is.
        return common::startsWith(path, prefix_) ? path.substr(prefix_.size()) : path;
    }
    bool inTree(const std::string& path) const { return common::startsWith(path, prefix_); }

private:
    std::string prefix_;
};

// The entries' commands, with the folders analyze's own command line adds after theirs.
std::vector<preprocessor::CompileCommand> commandsOf(const std::vector<CompileEntry>& entries,
                                                     const TreeScanOptions& options) {
    // These folders come from the user's own command line, so relative ones are resolved against
    // the current folder of this process, not against an entry's directory.
    const auto absolute = [](const std::vector<std::string>& folders) {
        std::vector<std::string> paths;
        paths.reserve(folders.size());
        for (const std::string& folder : folders)
            paths.push_back(pathText(normalPath(std::filesystem::absolute(textPath(folder)))));
        return paths;
    };
    const std::vector<std::string> quote = absolute(options.quoteDirs);
    const std::vector<std::string> include = absolute(options.includeDirs);
    const std::vector<std::string> system = absolute(options.systemDirs);
    std::vector<preprocessor::CompileCommand> commands;
    // One command is made per entry, in the same order; callers index both lists with one number.
    commands.reserve(entries.size());
    for (const CompileEntry& entry : entries) {
        preprocessor::CompileCommand command = preprocessorCommand(entry, options.msvcVersion);
        command.quoteFolders.insert(command.quoteFolders.end(), quote.begin(), quote.end());
        command.includeFolders.insert(command.includeFolders.end(), include.begin(), include.end());
        command.systemFolders.insert(command.systemFolders.end(), system.begin(), system.end());
        commands.push_back(std::move(command));
    }
    return commands;
}

// What a unit's make rule makes, as the compiler's -MD names it.
std::string targetOf(const CompileEntry& entry, const preprocessor::CompileCommand& command) {
    // The entry's "output" wins over the one in its arguments. Without either, the source's file
    // name loses its folder and last ending: "src/a.b.cpp" gives "a.b.o". A dot at the very front
    // starts no ending.
    if (!entry.output.empty())
        return entry.output;
    if (!command.output.empty())
        return command.output;
    std::string name = pathText(entry.file.filename());
    const std::size_t dot = name.rfind('.');
    if (dot != std::string::npos && dot != 0)
        name.erase(dot);
    return name + ".o";
}

UnfollowedInclude missingOf(const preprocessor::MissingInclude& missing, const NodeNaming& name) {
    return UnfollowedInclude{name(missing.file), missing.line, missing.written, false};
}

// The nodes (the tree's C and C++ files and every file a unit opened, in
// byte order) and the includes between them.
IncludeGraph fileGraphOf(const SourceTree& tree, const preprocessor::ExactWalk& walked,
                         const std::vector<TranslationUnit>& units, const NodeNaming& name) {
    // The map merges a file met several times into one node and supplies the byte order. The value
    // tells whether the node is a file of the tree or an external one.
    std::map<std::string, bool> inTree;
    for (const std::string& file : tree.files) {
        if (isSourceFileName(file))
            inTree.emplace(file, true);
    }
    const auto add = [&](const std::string& path) { inTree.emplace(name(path), name.inTree(path)); };
    for (const preprocessor::CountedInclude& include : walked.includes) {
        add(include.from);
        add(include.to);
    }
    // A unit that includes nothing is on no edge, so the units are added as well. Their names have
    // already been through NodeNaming: a relative one lies in the tree and an absolute one outside
    // it.
    for (const TranslationUnit& unit : units) {
        for (const std::string& file : unit.includes)
            inTree.emplace(file, !preprocessor::isAbsolutePath(file));
        inTree.emplace(unit.file, !preprocessor::isAbsolutePath(unit.file));
    }
    std::vector<GraphNode> nodes;
    nodes.reserve(inTree.size());
    std::map<std::string, NodeId> ids;
    for (const auto& [node, isFile] : inTree) {
        // The id is the position the node is about to take in `nodes`, so this has to come before
        // the push_back.
        ids.emplace(node, nodes.size());
        nodes.push_back(isFile ? GraphNode{node, NodeKind::file, {node}} : GraphNode{node, NodeKind::external, {}});
    }
    std::vector<IncludeGraph::Edge> edges;
    edges.reserve(walked.includes.size());
    for (const preprocessor::CountedInclude& include : walked.includes) {
        const std::string from = name(include.from);
        // Both lookups succeed because the two ends of each include were added to the map above.
        edges.push_back({ids.at(from), ids.at(name(include.to)),
                         IncludeSite{from, include.line, include.conditional, include.units}});
    }
    return IncludeGraph::numbered(std::move(nodes), std::move(edges));
}

}  // namespace

TreeAnalysis analyzeExact(const TreeScanOptions& options, Granularity granularity, std::size_t threads) {
    if (!options.compileCommands)
        throw BadInput("--exact walks the entries of a compile database, and none is given");
    // The tree's files no unit opens are nodes too, unless skipped or ignored.
    const SourceTree tree = listScannedTree(options);
    const std::vector<CompileEntry> entries = readCompileCommands(*options.compileCommands, options.notice);
    const std::vector<preprocessor::CompileCommand> commands = commandsOf(entries, options);
    preprocessor::ExactWalk walked;
    try {
        // walked.units[i] is read below as the result for entries[i]. A CompilerError that leaves
        // this call ends the analysis, whereas addCompilerFolders only gives notice of one.
        walked = preprocessor::walkTranslationUnits(commands, threads, preprocessor::kUnitsPerWalkThread);
    } catch (const preprocessor::CompilerError& error) {
        throw BadInput(error.what());
    }
    TreeAnalysis analysis;
    analysis.root = pathText(tree.root);
    analysis.granularity = granularity;
    analysis.exact = true;
    analysis.unreadable = tree.unreadable;
    const NodeNaming name(analysis.root);
    std::set<std::tuple<std::string, std::size_t, std::string>> missingSeen;
    std::unordered_set<std::string> problemsSeen;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        preprocessor::UnitFiles& unitFiles = walked.units[i];
        TranslationUnit unit;
        unit.file = name(commands[i].source);
        unit.directory = commands[i].directory;
        unit.target = targetOf(entries[i], commands[i]);
        unit.includes.reserve(unitFiles.includes.size());
        for (const std::string& file : unitFiles.includes)
            unit.includes.push_back(name(file));
        for (const preprocessor::MissingInclude& missing : unitFiles.missing) {
            unit.missing.push_back(missingOf(missing, name));
            if (missingSeen.emplace(unit.missing.back().file, missing.line, missing.written).second)
                analysis.missing.push_back(unit.missing.back());
        }
        for (std::string& problem : unitFiles.problems) {
            // insert stores a copy, so the original can still be moved into the analysis
            // afterwards.
            if (problemsSeen.insert(problem).second)
                analysis.problems.push_back(std::move(problem));
        }
        analysis.translationUnits.push_back(std::move(unit));
        // Releases the unit's lists as soon as they are converted, so that both forms are not held
        // for all units at once. fileGraphOf later needs only walked.includes.
        unitFiles = preprocessor::UnitFiles();
    }
    // The entries were collected in unit order; sorting makes the list independent of the order of
    // the database.
    std::sort(analysis.missing.begin(), analysis.missing.end(),
              [](const UnfollowedInclude& a, const UnfollowedInclude& b) {
                  return std::tie(a.file, a.line, a.include) < std::tie(b.file, b.line, b.include);
              });
    // This has to follow the loop, because the graph takes nodes from the completed translation
    // units.
    analysis.fileGraph = fileGraphOf(tree, walked, analysis.translationUnits, name);
    analysis.graph = aggregate(analysis.fileGraph, granularity);
    return analysis;
}

// `units` holds indexes into the entries of the database as analyzeExact read them, and taken[k]
// belongs to units[k]: for units {4, 1}, taken[0] describes entry 4. `root` has to be the
// analysis's root for the names to agree with its nodes. An index beyond the entries makes `at`
// throw.
std::vector<std::vector<Include>> takenIncludes(const TreeScanOptions& options, const std::string& root,
                                                const std::vector<std::size_t>& units, std::size_t threads) {
    if (!options.compileCommands)
        throw BadInput("--exact walks the entries of a compile database, and none is given");
    const NodeNaming name(root);
    // The database was read once already: what it leaves out was told then.
    const std::vector<preprocessor::CompileCommand> commands =
        commandsOf(readCompileCommands(*options.compileCommands), options);
    // One probe and one set of source files serve all the workers, while results and failures go
    // to slots of their own.
    preprocessor::CompilerProbe probe;
    preprocessor::SourceFiles files;
    std::vector<std::vector<Include>> taken(units.size());
    std::vector<std::string> failures(units.size());
    common::forEachIndexInParallel(units.size(), threads, [&](std::size_t k) {
        const preprocessor::CompileCommand& command = commands.at(units[k]);
        try {
            const auto setup = probe.setupFor(command.compiler, command.directory, command.probeArguments,
                                              command.driver, command.msvcVersion);
            for (const preprocessor::TakenInclude& include :
                 preprocessor::walkTranslationUnit(command, *setup, files).taken) {
                const std::string from = name(include.from->path());
                taken[k].push_back(Include{from, name(include.to->path()), IncludeSite{from, include.line}});
            }
        } catch (const preprocessor::CompilerError& error) {
            failures[k] = error.what();
        }
    });
    // Failures are looked at only after all workers are done, in the order of `units`, so which
    // one is reported does not depend on thread timing.
    for (const std::string& failure : failures) {
        if (!failure.empty())
            throw BadInput(failure);
    }
    return taken;
}

}  // namespace analyze
