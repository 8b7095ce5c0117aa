#pragma once

#include <iosfwd>
#include <string>
#include <vector>

#include "include_analysis/graph/IncludeGraph.h"
#include "include_analysis/scan/TreeAnalysis.h"

namespace analyze {

// The questions one may ask of an include graph, answered in text on `out`.
// The one-directory mode's graph knows no include sites: its chains are
// written on one line, "a -> b -> c". A tree's chains are written one step a
// line, "FILE:LINE: includes TARGET", FILE:LINE being the directive,
// " (conditional)" after it when it lies inside #if, #ifdef, #ifndef, #elif
// or #else (and so does every other directive between the two nodes).
enum class ChainStyle { names, sites };

// Each group of mutually dependent nodes, then one shortest cycle through
// its first name.
void printCycles(std::ostream& out, const IncludeGraph& graph, ChainStyle style);

// One shortest include chain from `from` to `to`, both nodes of `graph`;
// false (and a line on standard error) when there is none.
bool printWhy(std::ostream& out, const IncludeGraph& graph, const std::string& from, const std::string& to,
              ChainStyle style);

// The nodes that reach `name`, a node of `graph`.
void printDependents(std::ostream& out, const IncludeGraph& graph, const std::string& name);

// Each node's level, by level and then name, members of a cycle flagged,
// then the graph's CCD, ACD and NCCD.
void printLevels(std::ostream& out, const IncludeGraph& graph);

// The nodes that reach the files at `paths` (relative to the root or
// absolute), the files' own nodes among them, then the source files among
// their files (with --exact: the sources of the units whose includes hold
// one of the files): what to rebuild and retest. A path that is no file of
// the tree is named on standard error and left out.
void printAffected(std::ostream& out, const TreeAnalysis& analysis, const std::vector<std::string>& paths);

// `names` below `heading` as every list is written: "heading:", then one name
// a line, indented by two spaces.
void printList(std::ostream& out, const std::string& heading, const std::vector<std::string>& names);

// One include chain in `style`: each step its own line below a heading, or
// all on one line after it.
void printChain(std::ostream& out, const std::string& heading, const std::vector<Include>& steps, ChainStyle style);

}  // namespace analyze
