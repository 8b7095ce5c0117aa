#pragma once

#include <map>
#include <string>

#include "tools/analyze/Analysis.h"

namespace analyze {

// The distinct names of a package's lists, in byte order: what it includes
// directly, and every name it reaches over direct includes (itself when it
// lies on a cycle).
struct PackageLists {
    Names direct;
    Names dependencies;
};

// Both lists of every package of a complete analysis that has files, and
// the other way round, the packages whose lists hold each name.
class DependencyLists {
public:
    explicit DependencyLists(const Analysis& analysis);

    const PackageLists& of(const std::string& package) const { return lists_.at(package); }
    // The packages that depend on `name`, directly or indirectly, in byte order.
    const Names& dependentsOf(const std::string& name) const;

private:
    std::map<std::string, PackageLists> lists_;
    std::map<std::string, Names> dependents_;
};

}  // namespace analyze
