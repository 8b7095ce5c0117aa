// The help layout the tools share, rendered from a small command line of
// each shape a tool has: operands and options, value names, repeatable
// options, groups, hidden options, forms too long for a line.

#include <gtest/gtest.h>

#include <CLI/CLI.hpp>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/HelpLayout.h"
#include "tools/CommandLine.h"

namespace {

// Splits at line feeds and keeps the blank lines between sections. The line feed that ends the
// text adds no empty last entry: "a\n\nb\n" gives "a", "" and "b".
std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// Holds a command line with one option for each layout rule, built afresh for each test. A test
// may add further options before it calls help(), which renders the app as it stands at that
// moment.
class HelpTextTest : public ::testing::Test {
protected:
    HelpTextTest() : app("", "tool") {
        // Called without a name, this removes the help flag CLI11 gives every app, which would
        // otherwise be one more option to list.
        app.set_help_flag();
        app.add_flag("--count", flag, "print only the number");
        app.add_option("-j,--jobs", number, "run up to N at once")->type_name("N");
        // A vector target makes the option repeatable, shown by " ..." after the value name. The
        // next option's value name already ends in "...", so nothing more is added there.
        app.add_option("--exclude", many, "leave out what GLOB matches")->type_name("GLOB");
        app.add_option("--affected-by", many, "what reaches any PATH")->type_name("PATH...");
        // In CLI11 an empty group name hides an option from the help, though it can still be
        // parsed.
        app.add_option("--child-only", text, "never shown")->group("");
        app.add_option("FILE", text, "the file to read")->type_name("FILE");
        // Defaults reach only options added after this call, so the order of the lines matters:
        // everything above stays under "Options", everything below goes under "Only with --tree".
        // That includes what a test adds later, such as --format or --timeout.
        app.option_defaults()->group("Only with --tree");
        app.add_option("--granularity-of-the-nodes", text, "what a node is")->type_name("file|component|directory");
        // Added last but listed first in its group, as operands come before options. With no value
        // name set, its own name is shown, with "..." joined on because it takes several values.
        app.add_option("PACKAGE", many, "the packages to analyze");
    }

    // The page holds the usage forms, one line each, then the description and the closing text;
    // the option sections between them come from the app.
    std::string help(const commandline::HelpPage& page = {
                         {"[--count] FILE", "-e TEXT"}, "Does a thing.", "Exit status: 0."}) {
        return commandline::helpText(app, page);
    }

    // The options keep references to the fields below, and several share one field. That does no
    // harm here, as the fixture's tests render the help and never parse.
    CLI::App app;
    bool flag = false;
    int number = 0;
    std::vector<std::string> many;
    std::string text;
};

TEST_F(HelpTextTest, UsageFirstThenDescriptionOptionsAndClosing) {
    // Explanations start at column 25: "--affected-by PATH..." has 21 characters, with two spaces
    // before and two after. The --granularity-of-the-nodes form is too wide for that, so its
    // explanation moves to a line of its own at the same column.
    EXPECT_EQ(help(),
              "usage: tool [--count] FILE\n"
              "       tool -e TEXT\n"
              "\n"
              "Does a thing.\n"
              "\n"
              "Options:\n"
              "  FILE                   the file to read\n"
              "  --count                print only the number\n"
              "  -j N, --jobs N         run up to N at once\n"
              "  --exclude GLOB ...     leave out what GLOB matches\n"
              "  --affected-by PATH...  what reaches any PATH\n"
              "\n"
              "Only with --tree:\n"
              "  PACKAGE...             the packages to analyze\n"
              "  --granularity-of-the-nodes file|component|directory\n"
              "                         what a node is\n"
              "\n"
              "Exit status: 0.\n");
}

TEST_F(HelpTextTest, ValueNamesLeaveOutTheChecksChoices) {
    app.add_option("--format", text, "print as FORMAT")
        ->check(commandline::oneOf({"text", "json"}))
        ->type_name("text|json");
    // The space after the value name matters: it shows that the form ends there and only padding
    // follows.
    EXPECT_NE(help().find("  --format text|json "), std::string::npos) << help();
    EXPECT_EQ(help().find("{text,json}"), std::string::npos) << help();
}

// A form too long for a line goes on under its first word, never inside a
// bracket; each line, the explanations' too, fits 80 columns.
TEST_F(HelpTextTest, LongFormsAndExplanationsWrapAtEightyColumns) {
    // Two of these words do not fit beside each other: 25 columns of indent, 30 + 1 + 30
    // characters make 86. So each word takes its own line.
    app.add_option("--timeout", number, std::string(30, 'x') + " " + std::string(30, 'y') + " " + std::string(30, 'z'))
        ->type_name("SECONDS");
    const std::string shown = help({{"[-v] [--factory NAME] [--repeat N] [--workdir DIR] [--timeout SECONDS] [-j N] "
                                     "[--junit FILE] LIBRARY..."},
                                    "Does a thing.",
                                    "Exit status: 0."});
    const std::vector<std::string> lines = linesOf(shown);
    ASSERT_GE(lines.size(), 2u);
    // This line is 62 characters long; " [--timeout SECONDS]" would make it 82. The next line is
    // indented by 12, the width of "usage: tool ".
    EXPECT_EQ(lines[0], "usage: tool [-v] [--factory NAME] [--repeat N] [--workdir DIR]");
    EXPECT_EQ(lines[1], "            [--timeout SECONDS] [-j N] [--junit FILE] LIBRARY...");
    for (const std::string& line : lines)
        EXPECT_LE(line.size(), 80u) << line;
    const std::string column(25, ' ');
    EXPECT_NE(shown.find("  --timeout SECONDS      " + std::string(30, 'x') + "\n" + column + std::string(30, 'y') +
                         "\n" + column + std::string(30, 'z') + "\n"),
              std::string::npos)
        << shown;
}

TEST(VersionLineTest, NamesTheToolAndTheProjectsVersion) {
    EXPECT_EQ(commandline::versionLine("analyze"), std::string("analyze ") + testsupport::kProjectVersion);
}

TEST(HelpAndVersionFlagsTest, AreListedAndSetWhatWasGiven) {
    const std::pair<std::vector<std::string>, std::pair<bool, bool>> cases[] = {
        {{"--help"}, {true, false}}, {{"-h"}, {true, false}}, {{"--version"}, {false, true}}, {{}, {false, false}}};
    for (const auto& [arguments, expected] : cases) {
        // A new app and request for each row, so that no flag set by one row is still set in the
        // next.
        CLI::App app("", "tool");
        commandline::InfoRequest request;
        commandline::addHelpAndVersionFlags(app, request);
        // CLI11 takes its arguments from the back of the vector and uses them up, hence a reversed
        // copy. The rows here have one argument at most, but a longer one would need the order.
        std::vector<std::string> reversed(arguments.rbegin(), arguments.rend());
        app.parse(reversed);
        EXPECT_EQ(request.help, expected.first) << arguments.size();
        EXPECT_EQ(request.version, expected.second) << arguments.size();
        const std::string help = commandline::helpText(app, {{""}, "", ""});
        // The explanation column follows the forms: "-h, --help" is the widest here, so it is 2 +
        // 10 + 2 = 14, not the 25 of the fixture above.
        EXPECT_NE(help.find("  -h, --help  print this help and exit\n"), std::string::npos) << help;
        EXPECT_NE(help.find("  --version   print the version and exit\n"), std::string::npos) << help;
    }
}

}  // namespace
