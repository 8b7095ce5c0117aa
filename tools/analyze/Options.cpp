#include "tools/analyze/Options.h"

#include <CLI/CLI.hpp>
#include <iostream>
#include <map>
#include <utility>

#include "tools/DashOptions.h"
#include "tools/analyze/ExitStatus.h"

namespace analyze {

namespace {

const char* const kDescription =
    "Analyzes the include dependencies of the packages in DIRECTORY (every name whose .h and .cpp files are "
    "both there): the PACKAGEs given and every package they reach, or else all of them. Prints the analyzer's "
    "missing-dependency report when a package includes something that is not found; otherwise the analyzer's "
    "root packages and cycle roots and, for each package, its direct dependencies and all its dependencies "
    "(every name it reaches over direct includes, itself when it lies on a cycle; distinct names in byte "
    "order), one name a line, indented.";

const char* const kFooter =
    "With --external, a header of DIRECTORY without a .cpp file (also one reached through a path in the "
    "include, like sub/util.h) is a header package: its includes count like a package's. Any other included "
    "name is an external name, a leaf of the graph. Standard error then says how many of each there were.\n"
    "\n"
    "JSON strings are ASCII: other characters are written as \\u escapes, and a byte that is not part of "
    "valid UTF-8 as \\u00XX of its value.\n"
    "\n"
    "Exit status: 0 when nothing is missing (with --why: a chain was found), 1 when something is missing (the "
    "report is printed; with --why also: there is no chain), 2 when the arguments are wrong, the directory "
    "cannot be read, a PACKAGE has no files, a name asked about is not in the analysis, or a list is too long "
    "to build (--repeats).";

// The texts that options give, taken apart once parsing is done.
struct OptionTexts {
    std::string format = "text";
    std::string dependentsOf;
    // A pair, so that exactly two names follow and the rest stay positional.
    std::pair<std::string, std::string> why;
    CLI::Option* whyOption = nullptr;
    CLI::Option* dependentsOption = nullptr;
    CLI::Option* maxListLengthOption = nullptr;
};

void defineOptions(CLI::App& app, Options& options, OptionTexts& texts) {
    app.add_flag("--external", options.external,
                 "Let included names that are not packages join the graph as header packages and external names");
    auto* repeats = app.add_flag("--repeats", options.repeats,
                                 "Print each dependency list as the analyzer keeps it, one copy per include path");
    auto* cycles = app.add_flag("--cycles", options.cycles,
                                "Print each group of mutually dependent packages and one shortest cycle through it");
    auto* why =
        app.add_option(
               "--why", texts.why,
               "Print one shortest include chain from package A to package B (from A to A: a shortest cycle through A)")
            ->type_name("A B");
    auto* dependents = app.add_option("--dependents-of", texts.dependentsOf,
                                      "Print the packages that depend on NAME, directly or indirectly")
                           ->type_name("NAME");
    auto* formatOption =
        app.add_option("--format", texts.format, "Print the whole analysis as text, JSON or Graphviz DOT")
            ->check(CLI::IsMember({"text", "json", "dot"}))
            ->type_name("text|json|dot");
    texts.maxListLengthOption =
        app.add_option("--max-list-length", options.maxListLength,
                       "With --repeats: leave out a list longer than N names (default, and most: " +
                           std::to_string(DependencyAnalyzer::kMaxListLength) + ")")
            ->check(CLI::Range(std::size_t{0}, DependencyAnalyzer::kMaxListLength))
            ->type_name("N");
    app.add_option("DIRECTORY", options.directory, "The directory of the packages")->required();
    app.add_option("PACKAGE", options.packages, "The packages to analyze (default: every package of DIRECTORY)");
    cycles->excludes(why, dependents);
    why->excludes(dependents);
    repeats->excludes(cycles, why, dependents);
    formatOption->excludes(repeats, cycles, why, dependents);
    texts.whyOption = why;
    texts.dependentsOption = dependents;
}

OutputFormat formatNamed(const std::string& name) {
    static const std::map<std::string, OutputFormat> formats = {
        {"text", OutputFormat::text}, {"json", OutputFormat::json}, {"dot", OutputFormat::dot}};
    return formats.at(name);
}

}  // namespace

ParsedCommandLine parseCommandLine(int argc, const char* const* argv) {
    CLI::App app(kDescription, "analyze");
    takeDashOptionsOnly(app);
    app.footer(kFooter);
    app.get_formatter()->column_width(28);
    Options options;
    OptionTexts texts;
    defineOptions(app, options, texts);
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        std::cout << app.help();
        return {std::nullopt, kNothingMissing};
    } catch (const CLI::ParseError& error) {
        std::cerr << "analyze: " << error.what() << "\nRun with --help for more information.\n";
        return {std::nullopt, kBadRequest};
    }
    // Only the repeat-keeping lists are ever too long; a limit without them
    // would be silently ignored.
    if (texts.maxListLengthOption->count() != 0 && !options.repeats) {
        std::cerr << "analyze: --max-list-length needs --repeats\n";
        return {std::nullopt, kBadRequest};
    }
    options.format = formatNamed(texts.format);
    if (texts.whyOption->count() != 0)
        options.why = {texts.why.first, texts.why.second};
    if (texts.dependentsOption->count() != 0)
        options.dependentsOf = texts.dependentsOf;
    return {options, kNothingMissing};
}

}  // namespace analyze
