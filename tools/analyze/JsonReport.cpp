#include "tools/analyze/JsonReport.h"

#include <iostream>
#include <nlohmann/json.hpp>

#include "tools/analyze/CycleGroups.h"
#include "tools/analyze/DependencyLists.h"
#include "tools/analyze/ExitStatus.h"
#include "tools/analyze/Utf8.h"

namespace analyze {

namespace {

// Members keep the order in which they are added.
using Json = nlohmann::ordered_json;

Json textOf(const std::string& bytes) {
    return validUtf8(bytes);
}

Json arrayOf(const Names& names) {
    Json array = Json::array();
    for (const std::string& name : names)
        array.push_back(textOf(name));
    return array;
}

Json packagesOf(const Analysis& analysis) {
    const DependencyLists lists(analysis);
    Json packages = Json::array();
    for (const auto& entry : analysis.input().kinds) {
        if (entry.second == NameKind::external)
            continue;
        const PackageLists& listsOfPackage = lists.of(entry.first);
        packages.push_back({{"name", textOf(entry.first)},
                            {"kind", kindName(entry.second)},
                            {"direct", arrayOf(listsOfPackage.direct)},
                            {"dependencies", arrayOf(listsOfPackage.dependencies)},
                            {"dependents", arrayOf(lists.dependentsOf(entry.first))}});
    }
    return packages;
}

Json missingOf(const Analysis& analysis) {
    Json missing = Json::object();
    for (const auto& entry : analysis.missing())
        missing[validUtf8(entry.first)] = arrayOf(entry.second);
    return missing;
}

Json cyclesOf(const Analysis& analysis) {
    Json cycles = Json::array();
    for (const CycleGroup& group : cycleGroupsOf(analysis))
        cycles.push_back({{"packages", arrayOf(group.packages)}, {"shortestCycle", arrayOf(group.shortestCycle)}});
    return cycles;
}

}  // namespace

int printJson(Analysis& analysis) {
    Json document = Json::object();
    document["directory"] = textOf(analysis.input().directory);
    const bool complete = analysis.isComplete();
    document["packages"] = complete ? packagesOf(analysis) : Json::array();
    document["missing"] = missingOf(analysis);
    document["external"] = arrayOf(analysis.namesOfKind(NameKind::external));
    Names roots;
    Names cycleRoots;
    if (complete)
        analysis.analyzer().findRoots(roots, cycleRoots);
    document["roots"] = arrayOf(roots);
    document["cycleRoots"] = arrayOf(cycleRoots);
    document["cycles"] = complete ? cyclesOf(analysis) : Json::array();
    std::cout << document.dump(2, ' ', true) << '\n';
    return complete ? kNothingMissing : kSomethingMissing;
}

}  // namespace analyze
