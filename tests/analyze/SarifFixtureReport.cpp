// Writes the SARIF log of the fixture tree's findings to standard output, for
// the check against the SARIF schema. The root is the first argument.
#include <iostream>
#include <sstream>

#include "tests/analyze/RulesFixture.h"
#include "tools/analyze/Rules.h"
#include "tools/analyze/Sarif.h"

int main(int argc, char** argv) {
    std::istringstream rules(analyzetool::kLayeredTreeRules);
    const analyze::IncludeGraph graph = analyzetool::layeredTreeGraph();
    analyze::writeSarif(std::cout, analyze::findViolations(analyze::parseRules(rules, "arch.rules"), graph),
                        analyze::findCycles(graph), argc > 1 ? argv[1] : ".");
    return std::cout ? 0 : 1;
}
