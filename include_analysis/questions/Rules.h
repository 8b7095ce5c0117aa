#pragma once

#include <cstddef>
#include <iosfwd>
#include <stdexcept>
#include <string>
#include <vector>

#include "include_analysis/graph/Glob.h"
#include "include_analysis/graph/IncludeGraph.h"

namespace analyze {

// The rules a source tree's includes must keep, one a line of a rules file:
//   forbid GLOB -> GLOB          no file the first matches includes one the second matches
//   layers GLOB < GLOB < ...     no file of a lower layer includes one of a higher layer
// A line that starts with '#' (after blanks) is a comment; blank lines are
// skipped. A glob is one word (Glob: `*` and `?` stay within a folder, `**`
// crosses folders).
enum class RuleKind { forbid, layers };

struct Rule {
    RuleKind kind;
    // The line as written, without the blanks around it.
    std::string text;
    std::size_t line = 0;
    // forbid: the including and the included files; layers: lowest first.
    std::vector<Glob> globs;
};

// A rules file that cannot be read or holds a line that is no rule. The
// message names the file and, for a bad line, its number: "FILE:LINE: cause".
class RulesError : public std::runtime_error {
public:
    RulesError(const std::string& file, std::size_t line, const std::string& cause);
    const std::string& file() const { return file_; }
    // 0 when the file could not be read.
    std::size_t line() const { return line_; }

private:
    std::string file_;
    std::size_t line_;
};

// The rules of `text`, read from the file `fileName` (the name errors give).
std::vector<Rule> parseRules(std::istream& text, const std::string& fileName);
// The rules of the file at `path`.
std::vector<Rule> readRules(const std::string& path);

// The include directives that break a rule, each judged on its own: an
// include through an allowed file breaks nothing, even where the path goes
// on into a forbidden one.
struct Violation {
    RuleKind kind;
    // The rule as written.
    std::string rule;
    // The include steps that make it, each with the directive's file and line.
    std::vector<Include> chain;
};

// Judges every edge of `fileGraph`, a graph whose nodes are files (or
// external names), so that a rule sees the two files of each directive
// whatever granularity is shown: a glob is matched against the including
// file's path and the included file's path or external name. The violations
// come rule by rule in the file's order, each rule's in the graph's edge order.
std::vector<Violation> findViolations(const std::vector<Rule>& rules, const IncludeGraph& fileGraph);

// A group of nodes that include each other (or one that includes itself).
struct IncludeCycle {
    // In byte order.
    std::vector<std::string> nodes;
    // From the group's first node back to it through the fewest nodes, one
    // step per include, each at the first directive that makes it.
    std::vector<Include> shortestCycle;
};

// The cycles of `graph`, ordered by their first node.
std::vector<IncludeCycle> findCycles(const IncludeGraph& graph);

// The steps of `chain` (nodes of `graph`, each including the next), each at
// the first directive between the two.
std::vector<Include> includeSteps(const IncludeGraph& graph, const Nodes& chain);

}  // namespace analyze
