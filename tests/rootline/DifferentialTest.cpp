// The analyzer against LiteralAnalysis on random package directories with
// cycles, diamonds, mutual pairs, missing packages and repeated names.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <random>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "rootline/DependencyAnalyzer.h"
#include "tests/rootline/PackageDirectory.h"
#include "tests/support/LiteralAnalysis.h"

namespace {

using analyzertest::Graph;
using analyzertest::LiteralAnalysis;
using analyzertest::Package;
using analyzertest::PackageDirectory;
using Names = std::vector<std::string>;

// Names that sort close together, one a prefix of others. No case twins:
// on Windows they would name the same files.
const Names kPackagePool{"a", "ab", "b", "ba", "c", "d", "e", "f", "g"};
// Sorts after the pool names and is not one of them, so including it always makes a dependency
// missing, and looking it up must raise.
const std::string kNoPackage = "zz";
// The coverage limits at the end of the test are fractions of this number.
constexpr int kGraphs = 400;

// A directory as a user may have it, and what the package scan makes of it.
struct RandomDirectory {
    // The includes as written to the files, possibly with repeats or the package's own name; scan
    // cleans them up for the two maps below.
    Graph packages;
    // The list passed to analyze, which may name a package more than once.
    Names packageNames;
    // Packages whose header is written to disk but left out of the file list, so that others
    // including it find it missing.
    std::set<std::string> unlistedHeaders;
    // Each package ends up in exactly one of these two maps: here when all its includes resolve,
    // otherwise in missing with only the unresolved names.
    LiteralAnalysis::Lists direct;
    LiteralAnalysis::Lists missing;
};

// Draws from 0 to bound - 1. The bound must be at least 1, since 0 would wrap around to the
// largest std::size_t.
std::size_t below(std::mt19937& random, std::size_t bound) {
    return std::uniform_int_distribution<std::size_t>(0, bound - 1)(random);
}

Graph randomPackages(std::mt19937& random, bool withMissingNames) {
    Names names = kPackagePool;
    std::shuffle(names.begin(), names.end(), random);
    // Keeps 1 to 8 of the nine pool names, so a graph has at least one package.
    names.resize(1 + below(random, names.size() - 1));
    Graph packages;
    for (const std::string& name : names) {
        Package package{name, {}};
        // Draws 0 to 3 includes; the same name may be drawn twice.
        for (std::size_t count = below(random, 4); count > 0; --count) {
            // A package may include its own header or a name that is no package.
            const bool missingName = withMissingNames && below(random, 8) == 0;
            package.dependencies.push_back(missingName ? kNoPackage : names[below(random, names.size())]);
        }
        packages.push_back(package);
    }
    return packages;
}

// The scan's result: each package's includes sorted, without repeats and
// without itself, resolved when a listed package with a listed header.
void scan(RandomDirectory& directory) {
    const std::set<std::string> listed(directory.packageNames.begin(), directory.packageNames.end());
    for (const Package& package : directory.packages) {
        // The set sorts the names and drops repeats, which gives the order the analyzer's lists
        // are expected to have.
        std::set<std::string> includes(package.dependencies.begin(), package.dependencies.end());
        // Done before the check below, so a package that includes its own unlisted header is not
        // missing itself. For example, a including a, b and b is left with just b.
        includes.erase(package.name);
        Names missing;
        for (const std::string& name : includes) {
            if (listed.count(name) == 0 || directory.unlistedHeaders.count(name) != 0)
                missing.push_back(name);
        }
        // A single missing name keeps the whole package out of direct; its resolved names are
        // recorded nowhere.
        if (missing.empty())
            directory.direct.emplace(package.name, Names(includes.begin(), includes.end()));
        else
            directory.missing.emplace(package.name, missing);
    }
}

RandomDirectory randomDirectory(std::mt19937& random) {
    RandomDirectory directory;
    // About one directory in four may have missing names. The others are complete by construction,
    // since only a complete analysis has indirect lists to compare.
    const bool withMissing = below(random, 4) == 0;
    directory.packages = randomPackages(random, withMissing);
    for (const Package& package : directory.packages)
        directory.packageNames.push_back(package.name);
    // Adds up to two repeats at random places, so that a package can be listed twice with others
    // in between.
    for (std::size_t repeats = below(random, 3); repeats > 0; --repeats) {
        const std::string& name = directory.packageNames[below(random, directory.packageNames.size())];
        const auto at = static_cast<std::ptrdiff_t>(below(random, directory.packageNames.size()));
        directory.packageNames.insert(directory.packageNames.begin() + at, name);
    }
    if (withMissing && below(random, 2) == 0)
        directory.unlistedHeaders.insert(directory.packages[below(random, directory.packages.size())].name);
    // Must come last, as it reads the packages, the name list and the unlisted headers filled in
    // above.
    scan(directory);
    return directory;
}

Names listedFiles(const PackageDirectory& dir, const RandomDirectory& directory) {
    Names files;
    for (const std::string& file : dir.files()) {
        const std::string name = file.substr(0, file.rfind('.'));
        // Drops only the header of an unlisted package. With ab unlisted, ab.h is left out while
        // its other files stay in the list.
        if (file != name + ".h" || directory.unlistedHeaders.count(name) == 0)
            files.push_back(file);
    }
    return files;
}

// What a call leaves in its outputs, which held "earlier" before, and
// whether it raised std::out_of_range.
struct Outcome {
    bool raised = false;
    // The earlier content shows how a call treats its output: whether it clears it, inserts in
    // front, appends or leaves it alone.
    Names first{"earlier"};
    Names second{"earlier"};
};

template <typename Call>
Outcome outcomeOf(Call call) {
    Outcome outcome;
    try {
        call(outcome.first, outcome.second);
    } catch (const std::out_of_range&) {
        // Outputs are kept as they stood at the throw, so partly filled lists are compared too.
        // Other exceptions are not caught here.
        outcome.raised = true;
    }
    return outcome;
}

void expectSame(const Outcome& actual, const Outcome& expected, const std::string& what) {
    EXPECT_EQ(actual.raised, expected.raised) << what;
    EXPECT_EQ(actual.first, expected.first) << what;
    EXPECT_EQ(actual.second, expected.second) << what;
}

// The distinct names of a list that collectDependencies inserted in front
// of "earlier", appended after it; nothing when it raised.
Outcome distinctOf(Outcome listed) {
    Outcome distinct;
    distinct.raised = listed.raised;
    // The distinct output is then expected to be untouched, even where collectDependencies had
    // already inserted a direct list before raising.
    if (listed.raised)
        return distinct;
    // Removes "earlier", which is last because the names were inserted in front of it. For
    // example, {"C", "B", "C", "earlier"} becomes {"earlier", "B", "C"}.
    listed.first.pop_back();
    std::sort(listed.first.begin(), listed.first.end());
    listed.first.erase(std::unique(listed.first.begin(), listed.first.end()), listed.first.end());
    distinct.first.insert(distinct.first.end(), listed.first.begin(), listed.first.end());
    return distinct;
}

Outcome directOf(const RandomDirectory& directory, const std::string& package) {
    Outcome direct;
    const auto entry = directory.direct.find(package);
    // Covers both a package with missing names and a name that is no package.
    if (entry == directory.direct.end())
        direct.raised = true;
    else
        direct.first.insert(direct.first.end(), entry->second.begin(), entry->second.end());
    return direct;
}

// How often the graphs showed what the comparison is about.
struct Coverage {
    int completeAnalyses = 0;
    int listsWithRepeats = 0;
    int packagesOnTheirOwnList = 0;
    int mutualPairs = 0;
};

// The list still holds "earlier", which is no package name and occurs once, so it affects neither
// count. A package listed twice is counted twice.
void count(Coverage& coverage, const std::string& package, const Outcome& listed) {
    if (listed.raised)
        return;
    const std::set<std::string> distinct(listed.first.begin(), listed.first.end());
    coverage.listsWithRepeats += distinct.size() < listed.first.size() ? 1 : 0;
    coverage.packagesOnTheirOwnList += distinct.count(package) != 0 ? 1 : 0;
}

void countMutualPairs(Coverage& coverage, const RandomDirectory& directory) {
    for (const auto& [package, names] : directory.direct) {
        for (const std::string& name : names) {
            const auto other = directory.direct.find(name);
            // The name order counts a pair only from its smaller member: a and b including each
            // other add one, not two. The binary search relies on the sorted lists that scan
            // makes.
            if (package < name && other != directory.direct.end() &&
                std::binary_search(other->second.begin(), other->second.end(), package))
                ++coverage.mutualPairs;
        }
    }
}

void compareListings(DependencyAnalyzer& analyzer, const LiteralAnalysis& model, const RandomDirectory& directory,
                     const std::string& package, Coverage& coverage) {
    // The model's result is used twice, as the expected full listing and as the source of the
    // distinct one. The direct list is checked against scan instead. The unused second output
    // keeps its initial value on both sides.
    const Outcome listed = outcomeOf([&](Names& out, Names&) { model.collectDependencies(package, out); });
    count(coverage, package, listed);
    expectSame(outcomeOf([&](Names& out, Names&) { analyzer.collectDependencies(package, out); }), listed,
               "collectDependencies " + package);
    expectSame(outcomeOf([&](Names& out, Names&) { analyzer.collectDistinctDependencies(package, out); }),
               distinctOf(listed), "collectDistinctDependencies " + package);
    expectSame(outcomeOf([&](Names& out, Names&) { analyzer.collectDirectDependencies(package, out); }),
               directOf(directory, package), "collectDirectDependencies " + package);
}

void compare(DependencyAnalyzer& analyzer, const RandomDirectory& directory, Coverage& coverage) {
    const LiteralAnalysis model(directory.packageNames, directory.direct, directory.missing);
    const auto findRoots = [](auto& analysis) {
        return outcomeOf([&](Names& roots, Names& cycleRoots) { analysis.findRoots(roots, cycleRoots); });
    };
    // The second call checks that findRoots leaves the analysis in a state that gives the same
    // answer again.
    for (int call = 1; call <= 2; ++call)
        expectSame(findRoots(analyzer), findRoots(model), "findRoots, call " + std::to_string(call));
    Names probes = directory.packageNames;
    // Adds a name without any list, so that raising is compared even in complete directories.
    probes.push_back(kNoPackage);
    for (const std::string& package : probes)
        compareListings(analyzer, model, directory, package, coverage);
    countMutualPairs(coverage, directory);
}

TEST(DifferentialTest, SameResultsAsTheLiteralAnalysis) {
    // The fixed seed repeats the same directories on each run with the same standard library;
    // distributions may differ between libraries. One generator serves all graphs, so a failing
    // graph can be reached only by drawing those before it.
    std::mt19937 random(20240611);
    Coverage coverage;
    for (int graph = 0; graph < kGraphs; ++graph) {
        const RandomDirectory directory = randomDirectory(random);
        PackageDirectory dir;
        dir.writeGraph(directory.packages);
        DependencyAnalyzer analyzer;
        const bool missing = analyzer.analyze(dir.windowsPath(), directory.packageNames, listedFiles(dir, directory));
        SCOPED_TRACE("graph " + std::to_string(graph));
        // Stops the test at the first disagreement, because the lookups depend on whether the
        // analysis was complete.
        ASSERT_EQ(missing, !directory.missing.empty());
        compare(analyzer, directory, coverage);
        coverage.completeAnalyses += missing ? 0 : 1;
    }
    // These limits fail the test if a change to the generator leaves too little to compare. With
    // 400 graphs, more than 200 and fewer than 360 must be complete, with over 100 lists with
    // repeats, over 100 packages on their own list and over 40 mutual pairs.
    EXPECT_GT(coverage.completeAnalyses, kGraphs / 2);
    EXPECT_LT(coverage.completeAnalyses, kGraphs - kGraphs / 10);
    EXPECT_GT(coverage.listsWithRepeats, kGraphs / 4);
    EXPECT_GT(coverage.packagesOnTheirOwnList, kGraphs / 4);
    EXPECT_GT(coverage.mutualPairs, kGraphs / 10);
}

}  // namespace
