/*
 * Looks packages up in sorted dependency maps and tests two of them for mutual listing, with a
 * failed lookup ending in an exception that names the package.
 */
#include "rootline/DependencyMap.h"

#include <algorithm>
#include <stdexcept>

const std::vector<std::string>& directListOf(const DependencyMap& directLists, const std::string& package) {
    const auto entry = directLists.find(package);
    if (entry == directLists.end())
        raiseNoList("direct", package);
    // The reference points into the caller's map, so it lasts only as long as that entry does.
    return entry->second;
}

void raiseNoList(const char* kind, const std::string& package) {
    throw std::out_of_range(std::string("no ") + kind + " dependency list for package \"" + package + "\"");
}

bool listEachOther(const DependencyMap& directLists, const std::string& first, const std::string& second) {
    // Direct lists are kept sorted.
    const std::vector<std::string>& firstList = directListOf(directLists, first);
    if (!std::binary_search(firstList.begin(), firstList.end(), second))
        return false;
    const std::vector<std::string>& secondList = directListOf(directLists, second);
    return std::binary_search(secondList.begin(), secondList.end(), first);
}
