#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tools/host/ChildCodec.h"
#include "tools/host/ChildRun.h"

// Which named cases run, and in what order: --filter and --shuffle --seed.
namespace host {

// Whether `name` passes `filter`, as --gtest_filter reads one: patterns
// separated by ':', in which '*' stands for any text and '?' for any one
// character; after a '-' the patterns of the names to leave out. A filter
// that starts with '-' leaves out from all names.
bool passesFilter(const std::string& name, const std::string& filter);

// 0 .. count-1 in the order that `seed` gives, the same on every system
// and with every standard library: a Fisher-Yates shuffle drawn from
// std::mt19937, whose numbers the standard fixes.
std::vector<std::size_t> shuffledOrder(std::size_t count, std::uint32_t seed);

struct CaseSelection {
    std::optional<std::string> filter;
    // With a seed, each library's cases run in the order it gives.
    std::optional<std::uint32_t> seed;
};

// The cases of `listing` (a library only listed) that `selection` selects, in its order.
std::vector<std::string> selectedCases(const LibraryOutcome& listing, const CaseSelection& selection);

// What to run: for each library whose listing names cases, one request per
// selected case, in the selection's order; every other library (one without
// a case table, or whose listing failed) whole, as asked.
std::vector<RunRequest> caseRequests(const std::vector<RunRequest>& libraries,
                                     const std::vector<LibraryOutcome>& listings, const CaseSelection& selection);

}  // namespace host
