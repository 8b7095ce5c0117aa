// analyze: the include graph of one directory of packages, run through the
// dependency analyzer, or of a whole source tree (--tree), and the questions
// asked of it: input, then graph, then questions, then report.

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <exception>
#include <iostream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "common/Text.h"
#include "common/WorkerPool.h"
#include "include_analysis/graph/GraphAlgorithms.h"
#include "include_analysis/graph/GraphView.h"
#include "include_analysis/graph/NameSuggestions.h"
#include "include_analysis/questions/BuildCost.h"
#include "include_analysis/questions/Questions.h"
#include "include_analysis/questions/Rules.h"
#include "include_analysis/reports/GraphDocument.h"
#include "include_analysis/reports/OutputFormats.h"
#include "include_analysis/reports/TextReport.h"
#include "include_analysis/scan/Analysis.h"
#include "include_analysis/scan/BadInput.h"
#include "include_analysis/scan/ChangeHistory.h"
#include "include_analysis/scan/DirectoryListing.h"
#include "include_analysis/scan/ExactAnalysis.h"
#include "include_analysis/scan/TreeAnalysis.h"
#include "include_analysis/scan/UnitIncludes.h"
#include "platform/FileError.h"
#include "platform/StandardOutput.h"
#include "platform/TextFile.h"
#include "tools/CommandLine.h"
#include "tools/analyze/ExitStatus.h"
#include "tools/analyze/Options.h"

namespace {

using analyze::Analysis;
using analyze::IncludeGraph;
using analyze::Names;
using analyze::Options;

// The names a question asks about.
Names namesAskedAbout(const Options& options) {
    // `why` is empty or holds the two ends of a chain, so the result has up to three names, and
    // none when no question names a package or node.
    Names asked = options.why;
    if (options.dependentsOf)
        asked.push_back(*options.dependentsOf);
    return asked;
}

// "; did you mean A, B or C?" with the names of `graph` closest to `name`;
// empty when none is close.
std::string suggestionFor(const IncludeGraph& graph, const std::string& name) {
    const Names names = analyze::closestNames(graph, name);
    return names.empty() ? std::string() : "; did you mean " + common::listedWithOr(names) + "?";
}

void reportUnreadable(const std::vector<analyze::UnreadableFile>& files, const std::string& directory) {
    for (const analyze::UnreadableFile& unreadable : files)
        std::cerr << "analyze: cannot read "
                  << (directory.empty() ? unreadable.path : platform::nativePath(directory + "\\" + unreadable.path))
                  << ": " << unreadable.reason << '\n';
}

// The questions both modes answer, on their graph; the exit status, none
// when no question is asked.
std::optional<int> answerQuestion(const Options& options, const IncludeGraph& graph, analyze::ChainStyle style) {
    if (options.cycles)
        analyze::printCycles(std::cout, graph, style);
    else if (!options.why.empty())
        return analyze::printWhy(std::cout, graph, options.why[0], options.why[1], style) ? analyze::kNothingMissing
                                                                                          : analyze::kNoChain;
    else if (options.dependentsOf)
        analyze::printDependents(std::cout, graph, *options.dependentsOf);
    else if (options.levels)
        analyze::printLevels(std::cout, graph);
    else
        return std::nullopt;
    return analyze::kNothingMissing;
}

// The first of `packages` of which neither file is there, or null.
const std::string* packageWithoutFiles(const std::string& directory, const Names& packages) {
    // One of the two files is enough for a package to pass. The pointer returned points into
    // `packages`, so it holds only as long as that list does.
    for (const std::string& package : packages) {
        if (!analyze::isPresent(directory, package + ".h") && !analyze::isPresent(directory, package + ".cpp"))
            return &package;
    }
    return nullptr;
}

// The questions need the analysis complete; a format shows what there is.
int answerDirectory(const Options& options, Analysis& analysis) {
    if (analysis.isComplete()) {
        if (const std::optional<int> status = answerQuestion(options, analysis.graph(), analyze::ChainStyle::names))
            return *status;
        if (options.repeats)
            return analyze::printRepeatKeepingLists(std::cout, analysis) == 0 ? analyze::kNothingMissing
                                                                              : analyze::kBadRequest;
    }
    options.format->write(std::cout, analyze::directoryDocument(analysis));
    return analysis.isComplete() ? analyze::kNothingMissing : analyze::kSomethingMissing;
}

int runDirectory(const Options& options) {
    Names files;
    if (const std::error_code error = analyze::listFiles(options.directory, files)) {
        std::cerr << "analyze: cannot read directory " << options.directory << ": " << error.message() << '\n';
        return analyze::kBadRequest;
    }
    if (const std::string* package = packageWithoutFiles(options.directory, options.packages)) {
        std::cerr << "analyze: package " << *package << " has no files in " << options.directory << " (neither "
                  << *package << ".h nor " << *package << ".cpp)\n";
        return analyze::kBadRequest;
    }
    // The input has read every file and reports those it could not; the
    // analyzer's lines would only repeat that, or name files it made up.
    std::ostream discarded(nullptr);
    Analysis analysis(analyze::discoverInput(options.directory, options.packages, files, options.external),
                      options.maxListLength, discarded);
    reportUnreadable(analysis.input().unreadable, options.directory);
    if (options.external)
        std::cerr << "analyze: " << analysis.namesOfKind(analyze::NodeKind::header).size() << " header packages and "
                  << analysis.namesOfKind(analyze::NodeKind::external).size() << " external names\n";
    for (const std::string& name : namesAskedAbout(options)) {
        if (!analysis.has(name)) {
            std::cerr << "analyze: " << name << " is not a package of the analysis"
                      << suggestionFor(analysis.graph(), name) << '\n';
            return analyze::kBadRequest;
        }
    }
    return answerDirectory(options, analysis);
}

// The paths of --affected-by, standard input's lines for "-". A standard
// input that is closed or a folder is bad input, not an empty list: it would
// say that a change affects nothing.
Names affectedPaths(const Options& options) {
    if (options.affectedBy != Names{"-"})
        return options.affectedBy;
    Names paths;
    errno = 0;
    for (std::string line; std::getline(std::cin, line);) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (!line.empty())
            paths.push_back(line);
    }
    if (std::ferror(stdin) != 0)
        throw analyze::BadInput("cannot read standard input (--affected-by -): " + platform::systemErrorText(errno));
    return paths;
}

// What the gates of a tree find: a line on standard error for each that
// fails, and whether any did.
bool gatesFail(const Options& options, const analyze::TreeAnalysis& analysis,
               const std::vector<analyze::Violation>& violations) {
    // Each gate is tested even after another has failed, so one run names all the reasons. Broken
    // rules need no option of their own to fail the run; cycles and missing includes do.
    bool failed = false;
    if (!violations.empty()) {
        std::cerr << "analyze: " << violations.size() << " includes break a rule\n";
        failed = true;
    }
    if (options.failOnCycles) {
        // Counted on the graph as narrowed for showing, so a cycle through excluded nodes does not
        // fail this gate.
        const std::size_t cycles = analyze::stronglyConnectedComponents(analysis.graph).size();
        if (cycles != 0) {
            std::cerr << "analyze: " << cycles << " include cycles (--fail-on-cycles)\n";
            failed = true;
        }
    }
    if (options.failOnMissing && !analysis.missing.empty()) {
        std::cerr << "analyze: " << analysis.missing.size() << " missing includes (--fail-on-missing)\n";
        failed = true;
    }
    return failed;
}

// The answer for a tree, `shown` being the part of its graph shown: a
// question's, or the document in the format asked for; the exit status.
int answerTree(const Options& options, const analyze::TreeAnalysis& analysis, const IncludeGraph& shown,
               const std::vector<analyze::Violation>& violations, const analyze::BuildCost* cost) {
    if (!options.affectedBy.empty()) {
        analyze::printAffected(std::cout, analysis, affectedPaths(options));
        return analyze::kNothingMissing;
    }
    if (const std::optional<int> status = answerQuestion(options, shown, analyze::ChainStyle::sites))
        return *status;
    analyze::GraphDocument document = analyze::treeDocument(analysis, shown, violations);
    document.closure = options.closure;
    document.cluster = options.cluster;
    document.highlight = options.focus.value_or("");
    document.cost = cost;
    document.costRows = options.top;
    options.format->write(std::cout, document);
    return analyze::kNothingMissing;
}

// A tree's question names nodes, or files of the tree standing for theirs.
bool resolveNames(const analyze::TreeAnalysis& analysis, Options& options) {
    for (std::string* name :
         {options.why.empty() ? nullptr : &options.why[0], options.why.empty() ? nullptr : &options.why[1],
          options.dependentsOf ? &*options.dependentsOf : nullptr, options.focus ? &*options.focus : nullptr}) {
        if (name == nullptr)
            continue;
        const std::optional<analyze::NodeId> node = analyze::nodeNamed(analysis, *name);
        if (!node) {
            std::cerr << "analyze: " << *name << " is no node of the graph" << suggestionFor(analysis.graph, *name)
                      << '\n';
            return false;
        }
        *name = analysis.graph.name(*node);
    }
    return true;
}

// The part of a tree's graph that the options show: `whole` itself when
// they narrow nothing (no copy of a big graph), else `view`, made from it;
// null when a node asked about is not in it.
const IncludeGraph* shownGraph(const Options& options, const IncludeGraph& whole, IncludeGraph& view) {
    const IncludeGraph* shown = &whole;
    std::vector<analyze::Glob> patterns(options.exclude.begin(), options.exclude.end());
    if (!patterns.empty()) {
        view = analyze::excluding(*shown, patterns);
        shown = &view;
    }
    if (options.focus) {
        const std::optional<analyze::NodeId> center = shown->find(*options.focus);
        if (!center)
            return nullptr;
        view = analyze::neighbourhood(*shown, *center, options.depth);
        shown = &view;
    }
    if (options.reduce) {
        view = analyze::transitiveReduction(*shown);
        shown = &view;
    }
    const Names asked = namesAskedAbout(options);
    const bool hasAll =
        std::all_of(asked.begin(), asked.end(), [&](const std::string& name) { return shown->find(name).has_value(); });
    return hasAll ? shown : nullptr;
}

// What the includes of the whole tree cost, when --cost asks.
std::optional<analyze::BuildCost> buildCostOf(const Options& options, const analyze::TreeAnalysis& analysis) {
    if (!options.cost)
        return std::nullopt;
    std::optional<analyze::FileChanges> changes;
    if (options.history)
        changes = analyze::changesIn(analysis.root, *options.history);
    const std::size_t threads = common::coreCount();
    return analyze::buildCost(analysis, analyze::unitIncludes(analysis, options.scan, threads),
                              changes ? &*changes : nullptr, threads);
}

// The gates judge the whole tree; only what is shown is narrowed.
int runTree(Options options) {
    std::vector<analyze::Rule> rules;
    if (options.rules)
        rules = analyze::readRules(*options.rules);
    options.scan.notice = [](const std::string& line) { std::cerr << "analyze: " << line << '\n'; };
    const analyze::TreeAnalysis analysis =
        options.exact ? analyze::analyzeExact(options.scan, options.granularity, common::coreCount())
                      : analyze::analyzeTree(options.scan, options.granularity,
                                             options.unconditional ? analyze::IncludesTaken::unconditional
                                                                   : analyze::IncludesTaken::all);
    reportUnreadable(analysis.unreadable, "");
    for (const std::string& problem : analysis.problems)
        std::cerr << "analyze: " << problem << '\n';
    for (const analyze::UnreadableFile& file : analysis.notScanned)
        std::cerr << "analyze: not scanned " << file.path << ": " << file.reason << '\n';
    if (!resolveNames(analysis, options))
        return analyze::kBadRequest;
    IncludeGraph view;
    const IncludeGraph* shown = shownGraph(options, analysis.graph, view);
    if (shown == nullptr) {
        std::cerr << "analyze: a node asked about is not in the graph shown (--exclude, --focus)\n";
        return analyze::kBadRequest;
    }
    const std::vector<analyze::Violation> violations = analyze::findViolations(rules, analysis.fileGraph);
    const std::optional<analyze::BuildCost> cost = buildCostOf(options, analysis);
    int status = answerTree(options, analysis, *shown, violations, cost ? &*cost : nullptr);
    std::cout.flush();
    if (gatesFail(options, analysis, violations) || !analysis.unreadable.empty())
        status = analyze::kGateFailed;
    return status;
}

int run(int argc, char** argv) {
    const analyze::ParsedCommandLine commandLine = analyze::parseCommandLine(argc, argv);
    // Without options there is nothing to run, and the parser has already settled the exit status.
    if (!commandLine.options)
        return commandLine.exitStatus;
    const Options& options = *commandLine.options;
    // Outside the try block: what a directory run throws is reported by main, with the same
    // status.
    if (!options.tree)
        return runDirectory(options);
    try {
        return runTree(options);
    } catch (const analyze::BadInput& failure) {
        std::cerr << "analyze: " << failure.what() << '\n';
    } catch (const analyze::RulesError& failure) {
        std::cerr << "analyze: " << failure.what() << '\n';
    }
    return analyze::kBadRequest;
}

}  // namespace

int main(int argc, char** argv) {
    // Reports are documents: the same bytes on every system.
    platform::useBinaryStandardOutput();
    // Stays in place when run throws, so an exception ends as a bad request.
    int status = analyze::kBadRequest;
    try {
        status = run(argc, argv);
    } catch (const std::exception& failure) {
        // Whatever part of the report was written goes out before the error line.
        std::cout.flush();
        std::cerr << "analyze: " << failure.what() << "\n";
    }
    // A report that did not get out answers nothing.
    if (const std::string failure = commandline::standardOutputFailure("analyze"); !failure.empty()) {
        std::cerr << failure << '\n';
        // Replaces the status of the run, kGateFailed included.
        return analyze::kBadRequest;
    }
    return status;
}
