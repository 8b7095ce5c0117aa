/*
 * Turns the command line into Options, or into an exit status when there is nothing left to run.
 * Three functions register the options of each mode and the shared ones on a single CLI11 app. A
 * value goes straight into Options, or into OptionTexts when it must be converted or its presence
 * matters; the option pointers kept there are asked for their counts after parsing.
 * parseCommandLine runs the three in a fixed order, parses, fills in the derived fields and then
 * has modeMismatch judge the combinations. Help and version go to standard output with status 0, a
 * wrong command line to standard error with status 2.
 */
#include "tools/analyze/Options.h"

#include <CLI/CLI.hpp>
#include <iostream>
#include <limits>
#include <map>
#include <string_view>
#include <utility>

#include "common/Text.h"
#include "include_analysis/preprocessor/MsvcPredefines.h"
#include "tools/CommandLine.h"
#include "tools/DashOptions.h"
#include "tools/analyze/ExitStatus.h"

namespace analyze {

namespace {

// Shown by --help. The adjacent literals join into one string, so a piece that runs on into the
// next must end in a blank, and a line break shows only where \n is written. What it says about
// defaults and the search order has to follow the code.
const char* const kDescription =
    "Analyzes the include dependencies of the packages in DIRECTORY (every name whose .h and .cpp files are "
    "both there): the PACKAGEs given and every package they reach, or else all of them. Prints the analyzer's "
    "missing-dependency report when a package includes something that is not found; otherwise the analyzer's "
    "root packages and cycle roots and, for each package, its direct dependencies and all its dependencies "
    "(every name it reaches over direct includes, itself when it lies on a cycle; distinct names in byte "
    "order), one name a line, indented.\n"
    "\n"
    "With --tree ROOT instead: the include graph of every C and C++ file under ROOT, each include resolved as "
    "a compiler resolves it (the including file's folder, then --iquote, -I and --isystem folders, or those "
    "of a compile database; with none of these, ROOT is the one -I folder), shown per file, component (the files of "
    "one stem in one folder) or directory.";

// It repeats rules kept elsewhere: the statuses of ExitStatus.h and the exclusions set up in
// defineQuestions and modeMismatch. A change to one of them needs a change here.
const char* const kFooter =
    "With --external, a header of DIRECTORY without a .cpp file (also one reached through a path in the "
    "include, like sub/util.h) is a header package: its includes count like a package's. Any other included "
    "name is an external name, a leaf of the graph. Standard error then says how many of each there were.\n"
    "\n"
    "JSON strings are ASCII: other characters are written as \\u escapes, and a byte that is not part of "
    "valid UTF-8 as \\u00XX of its value.\n"
    "\n"
    "At most one of --repeats, --cycles, --why, --dependents-of, --levels, --affected-by and --format may be given.\n"
    "\n"
    "Exit status: 0 when nothing is missing (with --why: a chain was found), 1 when something is missing (the "
    "report is printed; with --why also: there is no chain), 2 when the arguments are wrong, the directory "
    "cannot be read, a PACKAGE has no files, a name asked about is not in the analysis, or a list is too long "
    "to build (--repeats).\n"
    "With --tree: 0 when the analysis is complete (missing includes are reported, not failed); 1 when a gate "
    "fails (a rule, --fail-on-cycles, --fail-on-missing), --why finds no chain, or a file could not be read; "
    "2 for bad input (ROOT, a compile database, a rules file, a name asked about, the command line) and, with "
    "--exact, for a compiler that cannot be run.\n"
    "In either mode: 2 when standard output cannot be written.";

// The texts that options give, taken apart once parsing is done.
struct OptionTexts {
    // The default is the first entry of the format table, so the table must not be empty and
    // reordering it can change what a plain call prints.
    std::string format = outputFormats().front().name;
    // Must be one of the names that the option's check accepts and that parseCommandLine maps to a
    // Granularity, as the default is looked up the same way as a given value.
    std::string granularity = "component";
    std::string dependentsOf;
    std::string tree;
    std::string rules;
    std::string compileCommands;
    std::string focus;
    std::string history;
    // The app owns the options, so these pointers hold only while it lives. Each is null until its
    // define function has run. They are kept because a value alone does not tell whether the
    // option was given: a --depth equal to the default looks like none.
    CLI::Option* focusOption = nullptr;
    CLI::Option* costOption = nullptr;
    CLI::Option* topOption = nullptr;
    CLI::Option* historyOption = nullptr;
    CLI::Option* depthOption = nullptr;
    // A pair, so that exactly two names follow and the rest stay positional.
    std::pair<std::string, std::string> why;
    CLI::Option* whyOption = nullptr;
    CLI::Option* dependentsOption = nullptr;
    CLI::Option* maxListLengthOption = nullptr;
    CLI::Option* treeOption = nullptr;
    CLI::Option* rulesOption = nullptr;
    CLI::Option* compileCommandsOption = nullptr;
    CLI::Option* noIgnoreOption = nullptr;
    CLI::Option* directoryOption = nullptr;
    CLI::Option* exactOption = nullptr;
    CLI::Option* msvcVersionOption = nullptr;
    // Options of one mode only.
    std::vector<CLI::Option*> treeOnly;
    // Holds the positional arguments too, so that a stray word beside --tree is refused and not
    // ignored.
    std::vector<CLI::Option*> directoryOnly;
};

// Registers what belongs to one DIRECTORY. Nothing is marked as required here, because --tree does
// without all of it; modeMismatch asks for the DIRECTORY later.
void defineDirectoryOptions(CLI::App& app, Options& options, OptionTexts& texts) {
    auto* external =
        app.add_flag("--external", options.external,
                     "let included names that are not packages join the graph as header packages and external names");
    auto* repeats = app.add_flag("--repeats", options.repeats,
                                 "print each dependency list as the analyzer keeps it, one copy per include path");
    // The pointer is kept so that modeMismatch can refuse a limit given without --repeats, even
    // one equal to the default. The check bounds N by the analyzer's own maximum, and the help
    // text takes its numbers from the same constants.
    texts.maxListLengthOption =
        app.add_option("--max-list-length", options.maxListLength,
                       "with --repeats: leave out a list longer than N names (default " +
                           std::to_string(Options::kDefaultMaxListLength) +
                           ", about 1 GiB: 32 bytes a name of up to 15 bytes, a longer one its length more; most " +
                           std::to_string(DependencyAnalyzer::kMaxListLength) + ")")
            ->check(commandline::numberFrom(
                0, true, static_cast<double>(DependencyAnalyzer::kMaxListLength),
                "a whole number from 0 to " + std::to_string(DependencyAnalyzer::kMaxListLength)))
            ->type_name("N");
    // Positional words are handed out in the order of definition, so DIRECTORY must be defined
    // before PACKAGE: in "analyze src a b" the directory is src and the packages are a and b.
    texts.directoryOption = app.add_option("DIRECTORY", options.directory, "the directory of the packages");
    auto* packages =
        app.add_option("PACKAGE", options.packages, "the packages to analyze (default: every package of DIRECTORY)");
    // An option of this mode that is not listed here would be accepted beside --tree and do
    // nothing.
    texts.directoryOnly = {external, repeats, texts.maxListLengthOption, texts.directoryOption, packages};
}

// An empty name names no file: said as the command line's fault, before the
// file system is asked about it.
CLI::Validator someName(const std::string& what) {
    // CLI11 takes an empty result as accepted and any other text as the error. `what` is captured
    // by value, because the validator is used during parsing, long after this call has returned.
    return CLI::Validator(
        [what](const std::string& text) -> std::string {
            // With "a folder" the message reads: takes a folder, not an empty name.
            return text.empty() ? "takes " + what + ", not an empty name" : std::string();
        },
        "");
}

// A repeatable option takes one value each time, as a compiler's -I does:
// a second word after it is no value of it (it may be the DIRECTORY).
CLI::Option* oneValueEach(CLI::Option* option, const char* typeName) {
    // Each use takes exactly one word, and the policy gathers the words of all uses in order: "-I
    // a -I b c" gives the folders a and b, while c stays a positional word. Without the policy a
    // second use would be an error.
    return option->expected(1)
        ->allow_extra_args(false)
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll)
        ->type_name(typeName);
}

// The check looks only for an empty name; whether the folder exists is not asked here.
CLI::Option* oneFolderEach(CLI::Option* option) {
    return oneValueEach(option, "DIR")->check(someName("a folder"));
}

void defineTreeOptions(CLI::App& app, Options& options, OptionTexts& texts) {
    TreeScanOptions& scan = options.scan;
    // Not part of treeOnly: this is the option that chooses the mode, and its count is what
    // parseCommandLine goes by. An empty ROOT, as from an unset shell variable, is refused by the
    // check.
    texts.treeOption = app.add_option("--tree", texts.tree, "analyze every C and C++ file under ROOT instead")
                           ->check(someName("a folder"))
                           ->type_name("ROOT");
    // Defining the options inside the list does two things at once: each is registered with the
    // app and marked as one that needs --tree, so a new tree option belongs in here. The elements
    // of a braced list are evaluated from left to right, which keeps the order of definition as
    // written. The assignments within it also keep a pointer to those options whose presence is
    // asked about later; the others need none, as their values land directly in Options or have a
    // usable default.
    texts.treeOnly = {
        oneFolderEach(
            app.add_option("-I,--include-dir", scan.includeDirs,
                           "a folder -I names (repeatable; with no search folder nor database, ROOT is one)")),
        oneFolderEach(app.add_option("--isystem", scan.systemDirs, "a folder -isystem names (repeatable)")),
        oneFolderEach(app.add_option("--iquote", scan.quoteDirs, "a folder -iquote names (repeatable)")),
        texts.compileCommandsOption =
            app.add_option("--compile-commands", texts.compileCommands,
                           "the compile_commands.json (or its folder) whose entries give the search folders")
                ->check(someName("a file or a folder"))
                ->type_name("FILE|DIR"),
        texts.exactOption = app.add_flag(
            "--exact", options.exact,
            "walk each entry of --compile-commands as its compiler does (its own macros and folders, every #if "
            "evaluated): the graph holds only the includes a build takes, JSON each translation unit's files"),
        texts.msvcVersionOption =
            app.add_option("--msvc-version", scan.msvcVersion,
                           "with --exact: the _MSC_VER of the cl that walks a cl entry (cl is not run: _MSC_VER, "
                           "_MSC_FULL_VER, _WIN32, _WIN64, _M_X64, _MSVC_LANG, __cplusplus 199711L unless "
                           "/Zc:__cplusplus and the rest as cl sets them for the entry's options; default " +
                               std::to_string(preprocessor::kDefaultMsvcVersion) +
                               ", the one clang-cl 14 emulates). clang-cl is asked its own")
                ->check(commandline::numberFrom(1, true, 99999, "a whole number from 1 to 99999"))
                ->type_name("N"),
        oneValueEach(app.add_option("--skip", scan.skip,
                                    "scan no file or folder GLOB matches (by its path from ROOT), as if it were not "
                                    "there (repeatable)"),
                     "GLOB"),
        texts.noIgnoreOption = app.add_flag("--no-ignore",
                                            "scan what git ignores too (by default, where ROOT is in "
                                            "a git work tree, what its .gitignore files name is skipped)"),
        app.add_flag("--ignore-case", scan.ignoreCase,
                     "names compare without regard to case, '\\' separates folders, as on Windows"),
        app.add_option("--granularity", texts.granularity,
                       "the nodes shown are files, components (default) or directories")
            ->check(commandline::oneOf({"file", "component", "directory"}))
            ->type_name("file|component|directory"),
        app.add_option("--affected-by", options.affectedBy,
                       "the nodes that reach any of the PATHs (relative to ROOT or absolute; - reads "
                       "them from standard input, one a line) and the source files among them")
            ->type_name("PATH..."),
        app.add_flag("--closure", options.closure,
                     "with --format json: each node's full dependencies and dependents lists"),
        texts.rulesOption = app.add_option("--rules", texts.rules, "judge every include by the rules of FILE")
                                ->check(someName("a file"))
                                ->type_name("FILE"),
        app.add_flag("--unconditional", options.unconditional,
                     "take only the includes outside any #if, #ifdef, #ifndef, #elif or #else: for the questions, "
                     "the rules, the gates and every format"),
        texts.costOption = app.add_flag(
            "--cost", options.cost,
            "what the includes cost a full build: its translation units (with --exact the database's entries, else "
            "each source file and what it reaches) and the lines they parse, each file's lines times the units "
            "that open it, each include directive's saving (the lines the build would stop parsing without it); "
            "with --format text, json or html"),
        texts.topOption =
            app.add_option("--top", options.top, "with --cost: how many rows of each list the text shows (default 20)")
                ->check(commandline::numberFrom(1, true, static_cast<double>(std::numeric_limits<std::size_t>::max()),
                                                "a whole number of at least 1"))
                ->type_name("N"),
        texts.historyOption =
            app.add_option("--history", texts.history,
                           "with --cost: the hotspots of the commits REVS names (as git log takes them, "
                           "words split at blanks; ROOT in a git work tree, git on PATH): each changed "
                           "file's commits times the lines a change to it has the build parse again")
                ->type_name("REVS"),
        app.add_flag("--fail-on-cycles", options.failOnCycles, "exit 1 when the graph has a cycle"),
        app.add_flag("--fail-on-missing", options.failOnMissing, "exit 1 when a quoted include is found nowhere"),
        oneValueEach(
            app.add_option("--exclude", options.exclude, "show the graph without the nodes GLOB matches (repeatable)"),
            "GLOB"),
        texts.focusOption =
            app.add_option("--focus", texts.focus, "show only NODE and the nodes up to --depth includes from or to it")
                ->type_name("NODE"),
        texts.depthOption =
            app.add_option("--depth", options.depth, "with --focus: how many includes away, either way (default 1)")
                ->check(commandline::numberFrom(1, true, static_cast<double>(std::numeric_limits<std::size_t>::max()),
                                                "a whole number of at least 1"))
                ->type_name("N"),
        app.add_flag("--reduce", options.reduce, "show the graph without the includes that other chains imply"),
        app.add_flag("--cluster", options.cluster, "with --format dot: each folder a cluster"),
    };
    // The walk of each translation unit evaluates every conditional: there
    // is no "outside any conditional" to take.
    texts.exactOption->excludes(app.get_option("--unconditional"));
}

// Registers the questions and --format, which both modes share. It must run after the two
// functions above, because it looks up --affected-by and --repeats by name and CLI11 throws for a
// name not yet defined.
void defineQuestions(CLI::App& app, Options& options, OptionTexts& texts) {
    auto* cycles = app.add_flag("--cycles", options.cycles,
                                "print each group of mutually dependent nodes and one shortest cycle through it");
    // The value is a pair, so --why takes two words and leaves the next one to the positional
    // arguments: "--why A B src" asks for a chain from A to B in src.
    auto* why = app.add_option("--why", texts.why,
                               "print one shortest include chain from A to B (from A to A: a shortest cycle through A)")
                    ->type_name("A B");
    auto* dependents =
        app.add_option("--dependents-of", texts.dependentsOf, "print the nodes that reach NAME over includes")
            ->type_name("NAME");
    auto* levels = app.add_flag("--levels", options.levels,
                                "print each node's level (0 external, 1 includes nothing of the tree, else 1 + the "
                                "highest level of what it includes) and the graph's CCD, ACD and NCCD");
    // The accepted names, the type shown in the help and the description are all drawn from the
    // table of formats, so a new entry there is offered here without further change.
    std::vector<std::string> formats;
    std::vector<std::string> printed;
    for (const OutputFormat& each : outputFormats()) {
        formats.emplace_back(each.name);
        printed.emplace_back(each.help);
    }
    auto* format =
        app.add_option("--format", texts.format, "print the whole analysis as " + common::listedWithOr(printed))
            ->check(commandline::oneOf(formats))
            ->type_name(CLI::detail::join(formats, "|"));
    // Each of these two belongs to one mode, but they compete with the shared questions for what
    // is printed, so the exclusions need them.
    auto* affected = app.get_option("--affected-by");
    auto* repeats = app.get_option("--repeats");
    // An exclusion in CLI11 works in both directions, so each line names only the options that
    // come after its own. Five questions make ten pairs: four here, then three, two and one.
    cycles->excludes(why, dependents, levels, affected);
    why->excludes(dependents, levels, affected);
    dependents->excludes(levels, affected);
    levels->excludes(affected);
    // Cost excludes the questions but not --format, because some formats have a place for it;
    // modeMismatch judges which.
    texts.costOption->excludes(cycles, why, dependents, levels, affected);
    // --affected-by is absent here since it needs --tree and --repeats cannot stand beside --tree,
    // so modeMismatch refuses the two together anyway.
    repeats->excludes(cycles, why, dependents, levels);
    // This goes by presence, not by value: "--format text --cycles" is refused, while --cycles
    // alone passes although a default format is in place.
    format->excludes(repeats, cycles, why, dependents, levels, affected);
    texts.whyOption = why;
    texts.dependentsOption = dependents;
}

template <typename Value>
Value valueNamed(const std::map<std::string, Value>& values, const std::string& name) {
    // Throws std::out_of_range for a name that is not in the map. The caller passes only the
    // default or a name that the option's check has let through, so the keys of the map and the
    // names of that check must agree.
    return values.at(name);
}

// A line on standard error and the status for a command line that is wrong.
ParsedCommandLine refused(const std::string& cause) {
    // The empty options tell the caller that there is nothing to run and that the status beside
    // them is the answer.
    std::cerr << commandline::argumentErrorLine("analyze", cause) << '\n';
    return {std::nullopt, kBadRequest};
}

// Whether `format` has a place for what the includes cost.
bool showsCost(const OutputFormat& format) {
    // The three names also stand in the message modeMismatch gives, so both must change together.
    // The view makes the comparisons go by characters.
    const std::string_view name = format.name;
    return name == "text" || name == "json" || name == "html";
}

// What CLI11 cannot say: which options belong to which mode.
std::optional<std::string> modeMismatch(const Options& options, const OptionTexts& texts) {
    // Returns the first cause found, or nothing when the combination holds. It reads the mode, the
    // format and the compile database from `options`, so those must be filled in before the call.
    if (options.tree) {
        // The count is zero for an option left out, whatever default its value has. The positional
        // DIRECTORY gets wording of its own, and the others are called by their name: "--tree src
        // --repeats" says that --repeats is for one DIRECTORY.
        for (const CLI::Option* option : texts.directoryOnly) {
            if (option->count() != 0)
                return option == texts.directoryOption ? std::string("DIRECTORY and --tree cannot be given together")
                                                       : option->get_name() + " is for one DIRECTORY, not --tree";
        }
        // Depth counts includes away from the focus node, so without one it would have nothing to
        // measure from.
        if (texts.depthOption->count() != 0 && texts.focusOption->count() == 0)
            return std::string("--depth needs --focus");
        // The exact walk goes through the entries of a compile database, so there must be one.
        if (options.exact && !options.scan.compileCommands)
            return std::string("--exact needs --compile-commands");
        // As --exact was checked for its database just above, a version that gets past here has
        // both.
        if (texts.msvcVersionOption->count() != 0 && !options.exact)
            return std::string("--msvc-version needs --exact");
        // When both are given without --cost, the message names --top only; --history is named
        // once it stands alone.
        if ((texts.topOption->count() != 0 || texts.historyOption->count() != 0) && !options.cost)
            return (texts.topOption->count() != 0 ? std::string("--top") : std::string("--history")) + " needs --cost";
        // The format is set even when --format is not given, so the default is judged as well.
        // "--cost --format dot" is refused here, since dot is not among the names in showsCost.
        if (options.cost && !showsCost(*options.format))
            return "--cost shows in --format text, json or html, not " + std::string(options.format->name);
        // Some formats show what only the exact walk finds out; the table marks them by their
        // scope.
        if (options.format->scope == FormatScope::exact && !options.exact)
            return "--format " + std::string(options.format->name) + " needs --exact";
        return std::nullopt;
    }
    // From here on there is no --tree, so a DIRECTORY is the only thing left to analyze.
    if (texts.directoryOption->count() == 0)
        return std::string("no DIRECTORY given (nor --tree ROOT)");
    // The first option given, in the order of definition, is the one named: "src --closure" says
    // that --closure needs --tree.
    for (const CLI::Option* option : texts.treeOnly) {
        if (option->count() != 0)
            return option->get_name() + " needs --tree";
    }
    // Refuses both the formats for any tree and those for an exact one, as neither has a meaning
    // for a DIRECTORY.
    if (options.format->scope != FormatScope::eitherMode)
        return "--format " + std::string(options.format->name) + " needs --tree";
    // Only the repeat-keeping lists are ever too long; a limit without them
    // would be silently ignored.
    if (texts.maxListLengthOption->count() != 0 && !options.repeats)
        return std::string("--max-list-length needs --repeats");
    return std::nullopt;
}

}  // namespace

// The result holds either the options to run with or, when they are empty, the status to exit
// with. What help, version or an error has to say is already printed by then.
ParsedCommandLine parseCommandLine(int argc, const char* const* argv) {
    CLI::App app("", "analyze");
    takeDashOptionsOnly(app);
    // The app writes parsed values through references into these two, so they must stay in place
    // until parsing is done.
    Options options;
    OptionTexts texts;
    // The help's sections: the options of each mode, then those of both.
    app.option_defaults()->group("With DIRECTORY");
    // A group set through option_defaults holds for the options added after it, so each group line
    // must stand before its define call.
    defineDirectoryOptions(app, options, texts);
    app.option_defaults()->group("With --tree ROOT");
    defineTreeOptions(app, options, texts);
    app.option_defaults()->group("In either mode");
    defineQuestions(app, options, texts);
    // Added after the last group line, so help and version are listed with the options of either
    // mode.
    app.set_help_flag("-h,--help", commandline::kHelpExplanation);
    app.set_version_flag("--version", commandline::versionLine("analyze"), commandline::kVersionExplanation);
    try {
        // CLI11 reports help and version as exceptions too, and both types derive from ParseError.
        // Their handlers must therefore come before the general one, or asking for help would end
        // as a wrong command line with status 2.
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        std::cout << commandline::helpText(
            app, {{"[OPTIONS] DIRECTORY [PACKAGE...]", "--tree ROOT [OPTIONS]"}, kDescription, kFooter});
        return {std::nullopt, kNothingMissing};
    } catch (const CLI::CallForVersion& version) {
        // The exception carries the text that was handed to set_version_flag.
        std::cout << version.what() << '\n';
        return {std::nullopt, kNothingMissing};
    } catch (const CLI::ParseError& error) {
        return refused(commandline::sentenceOf(error));
    }
    // The mode goes by whether --tree was given, not by its text. Without it the root below stays
    // empty.
    options.tree = texts.treeOption->count() != 0;
    options.scan.root = texts.tree;
    // The option is negative and the field positive: skipping what git ignores is on unless
    // --no-ignore is given.
    options.scan.skipGitIgnored = texts.noIgnoreOption->count() == 0;
    // Set only when given, so that "no database" stays distinct from any path; modeMismatch relies
    // on this for --exact.
    if (texts.compileCommandsOption->count() != 0)
        options.scan.compileCommands = texts.compileCommands;
    // The text is the default from the table or has passed the option's check, so it names a
    // format of that table.
    options.format = outputFormatNamed(texts.format);
    options.granularity = valueNamed<Granularity>(
        {{"file", Granularity::file}, {"component", Granularity::component}, {"directory", Granularity::directory}},
        texts.granularity);
    // Must follow the assignments above, whose results it reads. The optional values below are not
    // needed for it and are filled in only once the command line is accepted.
    if (const std::optional<std::string> cause = modeMismatch(options, texts))
        return refused(*cause);
    // The questions and the other optional values are set by presence, so a name that was given,
    // even an empty one, counts as asked and is not mistaken for no question.
    if (texts.whyOption->count() != 0)
        options.why = {texts.why.first, texts.why.second};
    if (texts.dependentsOption->count() != 0)
        options.dependentsOf = texts.dependentsOf;
    if (texts.rulesOption->count() != 0)
        options.rules = texts.rules;
    if (texts.focusOption->count() != 0)
        options.focus = texts.focus;
    if (texts.historyOption->count() != 0)
        options.history = texts.history;
    // Beside filled options the status says only that parsing went well; the outcome of the
    // analysis is not known yet.
    return {options, kNothingMissing};
}

}  // namespace analyze
