// analyze: the include graph of one directory of packages, run through the
// dependency analyzer, or of a whole source tree (--tree), and the questions
// asked of it: input, then graph, then questions, then report.

#include <algorithm>
#include <exception>
#include <iostream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "include_analysis/graph/GraphAlgorithms.h"
#include "include_analysis/graph/GraphView.h"
#include "include_analysis/questions/ExitStatus.h"
#include "include_analysis/questions/Questions.h"
#include "include_analysis/questions/Rules.h"
#include "include_analysis/reports/DotReport.h"
#include "include_analysis/reports/GraphDot.h"
#include "include_analysis/reports/HtmlReport.h"
#include "include_analysis/reports/JsonReport.h"
#include "include_analysis/reports/Sarif.h"
#include "include_analysis/reports/TextReport.h"
#include "include_analysis/scan/Analysis.h"
#include "include_analysis/scan/BadInput.h"
#include "include_analysis/scan/DirectoryListing.h"
#include "include_analysis/scan/TreeAnalysis.h"
#include "platform/StandardOutput.h"
#include "platform/TextFile.h"
#include "tools/CommandLine.h"
#include "tools/analyze/Options.h"

namespace {

using analyze::Analysis;
using analyze::IncludeGraph;
using analyze::Names;
using analyze::Options;
using analyze::OutputFormat;

// The names a question asks about.
Names namesAskedAbout(const Options& options) {
    Names asked = options.why;
    if (options.dependentsOf)
        asked.push_back(*options.dependentsOf);
    return asked;
}

void reportUnreadable(const std::vector<analyze::UnreadableFile>& files, const std::string& directory) {
    for (const analyze::UnreadableFile& unreadable : files)
        std::cerr << "analyze: can't read "
                  << (directory.empty() ? unreadable.path : platform::nativePath(directory + "\\" + unreadable.path))
                  << ": " << unreadable.reason << '\n';
}

// The questions both modes answer, on their graph.
std::optional<int> answerQuestion(const Options& options, const IncludeGraph& graph, analyze::ChainStyle style) {
    if (options.cycles)
        return analyze::printCycles(std::cout, graph, style);
    if (!options.why.empty())
        return analyze::printWhy(std::cout, graph, options.why[0], options.why[1], style);
    if (options.dependentsOf)
        return analyze::printDependents(std::cout, graph, *options.dependentsOf);
    if (options.levels)
        return analyze::printLevels(std::cout, graph);
    return std::nullopt;
}

// The first of `packages` of which neither file is there, or null.
const std::string* packageWithoutFiles(const std::string& directory, const Names& packages) {
    for (const std::string& package : packages) {
        if (!analyze::isPresent(directory, package + ".h") && !analyze::isPresent(directory, package + ".cpp"))
            return &package;
    }
    return nullptr;
}

int answerDirectory(const Options& options, Analysis& analysis) {
    switch (options.format) {
    case OutputFormat::json: return analyze::printJson(analysis);
    case OutputFormat::dot:
        analyze::writeDirectoryDot(std::cout, analysis);
        return analysis.isComplete() ? analyze::kNothingMissing : analyze::kSomethingMissing;
    case OutputFormat::html:
        analyze::writeHtmlReport(std::cout, analyze::graphJson(analyze::directoryDocument(analysis)));
        return analysis.isComplete() ? analyze::kNothingMissing : analyze::kSomethingMissing;
    case OutputFormat::sarif:
    case OutputFormat::text: break;
    }
    if (!analysis.isComplete())
        return analyze::printMissingReport(analysis);
    if (const std::optional<int> status = answerQuestion(options, analysis.graph(), analyze::ChainStyle::names))
        return *status;
    return options.repeats ? analyze::printRepeatKeepingLists(analysis) : analyze::printDistinctLists(analysis);
}

int runDirectory(const Options& options) {
    Names files;
    if (const std::error_code error = analyze::listFiles(options.directory, files)) {
        std::cerr << "analyze: can't read directory " << options.directory << ": " << error.message() << '\n';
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
            std::cerr << "analyze: " << name << " is not a package of the analysis\n";
            return analyze::kBadRequest;
        }
    }
    return answerDirectory(options, analysis);
}

// The paths of --affected-by, standard input's lines for "-".
Names affectedPaths(const Options& options) {
    if (options.affectedBy != Names{"-"})
        return options.affectedBy;
    Names paths;
    for (std::string line; std::getline(std::cin, line);) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (!line.empty())
            paths.push_back(line);
    }
    return paths;
}

// What the gates of a tree find: a line on standard error for each that
// fails, and whether any did.
bool gatesFail(const Options& options, const analyze::TreeAnalysis& analysis,
               const std::vector<analyze::Violation>& violations) {
    bool failed = false;
    if (!violations.empty()) {
        std::cerr << "analyze: " << violations.size() << " includes break a rule\n";
        failed = true;
    }
    if (options.failOnCycles) {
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

// The answer for a tree in the format asked for; the exit status.
int answerTree(const Options& options, const analyze::TreeAnalysis& analysis,
               const std::vector<analyze::Violation>& violations) {
    switch (options.format) {
    case OutputFormat::json:
        analyze::writeGraphJson(std::cout, analyze::treeDocument(analysis, violations, options.closure));
        return analyze::kNothingMissing;
    case OutputFormat::html:
        analyze::writeHtmlReport(std::cout,
                                 analyze::graphJson(analyze::treeDocument(analysis, violations, options.closure)));
        return analyze::kNothingMissing;
    case OutputFormat::sarif:
        analyze::writeSarif(std::cout, violations, analyze::findCycles(analysis.graph), analysis.root);
        return analyze::kNothingMissing;
    case OutputFormat::dot:
        analyze::writeDot(std::cout, analysis.graph, {options.cluster, options.focus.value_or("")});
        return analyze::kNothingMissing;
    case OutputFormat::text: break;
    }
    if (!options.affectedBy.empty())
        return analyze::printAffected(std::cout, analysis, affectedPaths(options));
    if (const std::optional<int> status = answerQuestion(options, analysis.graph, analyze::ChainStyle::sites))
        return *status;
    analyze::printTreeSummary(std::cout, analysis);
    analyze::printViolations(std::cout, violations);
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
            std::cerr << "analyze: " << *name << " is no node of the graph\n";
            return false;
        }
        *name = analysis.graph.name(*node);
    }
    return true;
}

// Narrows a tree's graph to the part the options show, in place (most runs
// show it whole: no copy of a big graph); false when a node asked about is
// not in it.
bool narrowToView(const Options& options, IncludeGraph& graph) {
    std::vector<analyze::Glob> patterns(options.exclude.begin(), options.exclude.end());
    if (!patterns.empty())
        graph = analyze::excluding(graph, patterns);
    if (options.focus) {
        const std::optional<analyze::NodeId> center = graph.find(*options.focus);
        if (!center)
            return false;
        graph = analyze::neighbourhood(graph, *center, options.depth);
    }
    if (options.reduce)
        graph = analyze::transitiveReduction(graph);
    const Names asked = namesAskedAbout(options);
    return std::all_of(asked.begin(), asked.end(),
                       [&](const std::string& name) { return graph.find(name).has_value(); });
}

int runTree(Options options) {
    std::vector<analyze::Rule> rules;
    if (options.rules)
        rules = analyze::readRules(*options.rules);
    options.scan.notice = [](const std::string& line) { std::cerr << "analyze: " << line << '\n'; };
    analyze::TreeAnalysis analysis = analyze::analyzeTree(options.scan, options.granularity);
    reportUnreadable(analysis.unreadable, "");
    for (const analyze::UnreadableFile& file : analysis.notScanned)
        std::cerr << "analyze: not scanned " << file.path << ": " << file.reason << '\n';
    if (!resolveNames(analysis, options))
        return analyze::kBadRequest;
    if (!narrowToView(options, analysis.graph)) {
        std::cerr << "analyze: a node asked about is not in the graph shown (--exclude, --focus)\n";
        return analyze::kBadRequest;
    }
    const std::vector<analyze::Violation> violations = analyze::findViolations(rules, analysis.fileGraph);
    int status = answerTree(options, analysis, violations);
    std::cout.flush();
    if (gatesFail(options, analysis, violations) || !analysis.unreadable.empty())
        status = analyze::kGateFailed;
    return status;
}

int run(int argc, char** argv) {
    const analyze::ParsedCommandLine commandLine = analyze::parseCommandLine(argc, argv);
    if (!commandLine.options)
        return commandLine.exitStatus;
    const Options& options = *commandLine.options;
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
    int status = analyze::kBadRequest;
    try {
        status = run(argc, argv);
    } catch (const std::exception& failure) {
        std::cout.flush();
        std::cerr << "analyze: " << failure.what() << "\n";
    }
    // A report that did not get out answers nothing.
    if (const std::string failure = commandline::standardOutputFailure("analyze"); !failure.empty()) {
        std::cerr << failure << '\n';
        return analyze::kBadRequest;
    }
    return status;
}
