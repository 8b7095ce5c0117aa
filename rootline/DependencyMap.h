#pragma once

#include <map>
#include <string>
#include <vector>

// A package name and a list of names, keys in ascending byte order: the
// analyzer keeps each package's direct dependencies (sorted, without
// repeats) and its missing names this way.
using DependencyMap = std::map<std::string, std::vector<std::string>>;

// The list held under `package`; std::out_of_range naming the package when
// it has none.
const std::vector<std::string>& directListOf(const DependencyMap& directLists, const std::string& package);

// std::out_of_range for asking after the `kind` ("direct", "indirect")
// dependency list of a package that has none.
[[noreturn]] void raiseNoList(const char* kind, const std::string& package);

// Whether each package's direct list holds the other. The second package is
// looked up only when the first lists it; a lookup raises as directListOf.
bool listEachOther(const DependencyMap& directLists, const std::string& first, const std::string& second);
