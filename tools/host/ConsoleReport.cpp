/*
 * Builds the console's text about finished suites as strings and leaves the printing to the
 * caller. statusLine sets one suite in columns, failureList gathers the suites that went wrong
 * with their failed cases, and brokenBlockLines names result blocks that do not parse. The word,
 * the colour and the place in the list all rest on passed(suite) together with the suite's
 * outcome, so a new Outcome has to be considered in each of them.
 */
#include "tools/host/ConsoleReport.h"

#include <algorithm>
#include <iomanip>
#include <locale>
#include <sstream>

#include "interfaces/ResultBlock.h"

namespace host {

namespace {

constexpr std::size_t kLeastDots = 3;
// Shorter words are padded to this width: "Failed (1 of 3 cases)" has 21 characters and gets 3
// spaces. A longer one gets none and pushes the seconds to the right.
constexpr std::size_t kOutcomeWidth = 24;

constexpr const char* kGreen = "\033[32m";
constexpr const char* kRed = "\033[31m";
constexpr const char* kYellow = "\033[33m";
constexpr const char* kPlain = "\033[0m";

std::size_t countOf(const TestSuite& suite, TestCase::Result result) {
    return static_cast<std::size_t>(std::count_if(suite.cases.begin(), suite.cases.end(),
                                                  [result](const TestCase& c) { return c.result == result; }));
}

std::size_t failedCases(const TestSuite& suite) {
    return countOf(suite, TestCase::Result::Failed) + countOf(suite, TestCase::Result::Error);
}

std::string outcomeWord(const TestSuite& suite) {
    switch (suite.outcome) {
    // These two outcomes do not settle the word; passed(suite) below does.
    case Outcome::Passed:
    case Outcome::Failed: break;
    case Outcome::CannotLoad: return "Cannot be loaded";
    case Outcome::CannotStart: return "Cannot start";
    case Outcome::Threw: return "Threw";
    case Outcome::Crashed: return "Crashed";
    case Outcome::TimedOut: return "Timed out";
    case Outcome::EndedEarly: return "Exited early";
    case Outcome::Interrupted: return "Interrupted";
    case Outcome::Cancelled: return "Ended";
    case Outcome::NotRun: return "Not run";
    }
    if (passed(suite))
        return "Passed";
    if (suite.caseName)
        return "Failed";
    // Skipped cases are left out of the total: of 4 cases with 1 skipped and 1 failed, the text is
    // "Failed (1 of 3 cases)".
    const std::size_t total = suite.cases.size() - countOf(suite, TestCase::Result::Skipped);
    return "Failed (" + std::to_string(failedCases(suite)) + " of " + std::to_string(total) +
           (total == 1 ? " case)" : " cases)");
}

const char* colorOf(const TestSuite& suite) {
    if (passed(suite))
        return kGreen;
    // Yellow marks the two outcomes that say nothing against the library itself; failureList
    // leaves out the same two.
    return suite.outcome == Outcome::NotRun || suite.outcome == Outcome::Cancelled ? kYellow : kRed;
}

std::string secondsColumn(double seconds) {
    std::ostringstream text;
    // The classic locale keeps a point as the decimal sign whatever the global locale is. With a
    // width of 7, 0.02 is written after three spaces.
    text.imbue(std::locale::classic());
    text << std::fixed << std::setprecision(2) << std::setw(7) << seconds << " sec";
    return text.str();
}

// A name as one line: its line ends and backslashes escaped as a result block escapes them.
std::string oneLine(const std::string& name) {
    return resultblock::detail::escaped(name);
}

// The suite's message comes first; without one, the number of failed cases is the reason.
std::string reasonOf(const TestSuite& suite, const std::string& lineEnd) {
    if (!suite.message.empty())
        return withLineEnds(suite.message, lineEnd);
    const std::size_t failed = failedCases(suite);
    return std::to_string(failed) + (failed == 1 ? " case failed" : " cases failed");
}

// A failed check's line as it came, unless it holds line ends.
std::string checkLine(const std::string& failure) {
    return resultblock::detail::holdsLineEnd(failure) ? oneLine(failure) : failure;
}

// Under a failed named case, each failed check, or what ended it.
std::string namedCaseReasons(const TestCase& testCase, const std::string& lineEnd) {
    std::string lines;
    for (const std::string& failure : testCase.failures)
        lines += "        " + checkLine(failure) + lineEnd;
    // With no failed check to show, the case's message takes their place, so the case never stands
    // without a reason.
    if (testCase.failures.empty())
        lines += "        " + checkLine(testCase.message) + lineEnd;
    return lines;
}

}  // namespace

std::string withLineEnds(const std::string& text, const std::string& lineEnd) {
    std::string lines;
    for (const char c : text)
        lines += c == '\n' ? lineEnd : std::string(1, c);
    return lines;
}

std::string statusLine(std::size_t position, std::size_t count, const TestSuite& suite, std::size_t nameWidth,
                       bool color) {
    // Positions are set flush right to the width of the count: with 12 suites the third one begins
    // " 3/12".
    const std::size_t width = std::to_string(count).size();
    const std::string name = runName(suite.name, suite.caseName);
    std::string line = std::string(width - std::min(width, std::to_string(position).size()), ' ') +
                       std::to_string(position) + "/" + std::to_string(count) + " " + name + " ";
    // With a nameWidth of 20, a name of 12 characters gets 3 + 8 = 11 dots. The comparison keeps
    // the unsigned subtraction from wrapping for a name longer than nameWidth, which gets just 3.
    line += std::string(kLeastDots + (nameWidth > name.size() ? nameWidth - name.size() : 0), '.');
    const bool good = passed(suite);
    line += good ? "   " : "***";
    std::string word = outcomeWord(suite);
    // Measured before the colour is added, since the escapes take no room on the screen and would
    // otherwise shift the seconds.
    const std::size_t padding = kOutcomeWidth > word.size() ? kOutcomeWidth - word.size() : 0;
    if (color)
        word = colorOf(suite) + word + kPlain;
    return line + word + std::string(padding, ' ') + secondsColumn(suite.seconds);
}

std::string failureList(const std::vector<TestSuite>& suites, const std::string& lineEnd) {
    std::string list;
    for (std::size_t i = 0; i < suites.size(); ++i) {
        const TestSuite& suite = suites[i];
        if (passed(suite) || suite.outcome == Outcome::NotRun || suite.outcome == Outcome::Cancelled)
            continue;
        // The number is the suite's place among all suites, so numbers may be missing from the
        // list where a suite was passed over.
        list += "  " + std::to_string(i + 1) + " - " + suite.name + ": " + reasonOf(suite, lineEnd) + lineEnd;
        for (const TestCase& testCase : suite.cases) {
            const bool failed =
                testCase.result == TestCase::Result::Failed || testCase.result == TestCase::Result::Error;
            // The case of the run itself is the reason above.
            if (failed && !testCase.standsForTheRun)
                list += "      failed case: " + oneLine(testCase.name) + lineEnd;
            // Tested apart from standsForTheRun, so a named case that is the run itself still
            // lists its failed checks under the reason.
            if (failed && testCase.named)
                list += namedCaseReasons(testCase, lineEnd);
        }
    }
    // The heading is added last, so it does not appear when nothing was listed, even if some
    // suites were not run or were cancelled.
    if (list.empty())
        return "";
    return "The following libraries did not pass:" + lineEnd + list;
}

std::string brokenBlockLines(const TestSuite& suite, const std::string& lineEnd) {
    std::string lines;
    for (const resultblock::Broken& broken : suite.brokenBlocks)
        lines += "testhost: " + suite.name + " line " + std::to_string(broken.line) +
                 ": a result block that does not parse: " + broken.reason + lineEnd;
    return lines;
}

}  // namespace host
