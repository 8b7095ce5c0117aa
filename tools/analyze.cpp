// analyze: runs the include-dependency analysis over one directory and
// prints what is missing or, when nothing is, the root packages, the cycle
// roots and every package's dependency lists; or answers one question about
// the graph, or writes it all as JSON or Graphviz DOT.

#include <exception>
#include <iostream>
#include <optional>
#include <string>

#include "platform/TextFile.h"
#include "tools/analyze/Analysis.h"
#include "tools/analyze/DirectoryListing.h"
#include "tools/analyze/DotReport.h"
#include "tools/analyze/ExitStatus.h"
#include "tools/analyze/JsonReport.h"
#include "tools/analyze/Options.h"
#include "tools/analyze/Questions.h"
#include "tools/analyze/TextReport.h"

namespace {

using analyze::Analysis;
using analyze::Names;
using analyze::Options;

// The first of `packages` of which neither file is there, or null.
const std::string* packageWithoutFiles(const std::string& directory, const Names& packages) {
    for (const std::string& package : packages) {
        if (!analyze::isPresent(directory, package + ".h") && !analyze::isPresent(directory, package + ".cpp"))
            return &package;
    }
    return nullptr;
}

// The first name the question asks about that the analysis does not hold.
std::optional<std::string> unknownNameAskedAbout(const Options& options, const Analysis& analysis) {
    Names asked = options.why;
    if (options.dependentsOf)
        asked.push_back(*options.dependentsOf);
    for (const std::string& name : asked) {
        if (!analysis.has(name))
            return name;
    }
    return std::nullopt;
}

void reportNamesAdded(const Analysis& analysis) {
    std::cerr << "analyze: " << analysis.namesOfKind(analyze::NameKind::header).size() << " header packages and "
              << analysis.namesOfKind(analyze::NameKind::external).size() << " external names\n";
}

int answer(const Options& options, Analysis& analysis) {
    switch (options.format) {
    case analyze::OutputFormat::json: return analyze::printJson(analysis);
    case analyze::OutputFormat::dot: return analyze::printDot(analysis);
    case analyze::OutputFormat::text: break;
    }
    if (!analysis.isComplete())
        return analyze::printMissingReport(analysis);
    if (options.cycles)
        return analyze::printCycles(analysis);
    if (!options.why.empty())
        return analyze::printWhy(analysis, options.why[0], options.why[1]);
    if (options.dependentsOf)
        return analyze::printDependents(analysis, *options.dependentsOf);
    return options.repeats ? analyze::printRepeatKeepingLists(analysis) : analyze::printDistinctLists(analysis);
}

// The files the analysis could not read, each with the system's reason.
void reportUnreadable(const analyze::AnalysisInput& input) {
    for (const analyze::UnreadableFile& unreadable : input.unreadable)
        std::cerr << "analyze: can't read " << platform::nativePath(input.directory + "\\" + unreadable.file) << ": "
                  << unreadable.error.message() << '\n';
}

int run(int argc, char** argv) {
    const analyze::ParsedCommandLine commandLine = analyze::parseCommandLine(argc, argv);
    if (!commandLine.options)
        return commandLine.exitStatus;
    const Options& options = *commandLine.options;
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
    reportUnreadable(analysis.input());
    if (options.external)
        reportNamesAdded(analysis);
    if (const std::optional<std::string> name = unknownNameAskedAbout(options, analysis)) {
        std::cerr << "analyze: " << *name << " is not a package of the analysis\n";
        return analyze::kBadRequest;
    }
    return answer(options, analysis);
}

}  // namespace

int main(int argc, char** argv) {
    try {
        return run(argc, argv);
    } catch (const std::exception& failure) {
        std::cout.flush();
        std::cerr << "analyze: " << failure.what() << "\n";
        return analyze::kBadRequest;
    }
}
