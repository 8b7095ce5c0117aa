/*
 * Decides which cases of each library are run and in what order. Listings are filtered by name,
 * shuffled when a seed is given, and turned into one request per case, while libraries without
 * listed cases pass through unchanged. The order depends only on the seed and the number of cases
 * left after filtering.
 */
#include "tools/host/CaseSelection.h"

#include <random>

namespace host {

namespace {

// Whether the whole of `name` matches `pattern` ('*' and '?').
bool matches(const std::string& name, const std::string& pattern) {
    std::size_t n = 0;
    std::size_t p = 0;
    // Where the last '*' stood, and the name's position it matched up to.
    std::size_t star = std::string::npos;
    std::size_t resume = 0;
    while (n < name.size()) {
        if (p < pattern.size() && (pattern[p] == '?' || pattern[p] == name[n])) {
            ++n;
            ++p;
        } else if (p < pattern.size() && pattern[p] == '*') {
            // The star first stands for no text. On a later mismatch it takes one more character
            // and matching restarts behind it: a*bd against abcbd fails at c, then succeeds once
            // the star covers bc. Going back to the last star is enough.
            star = p++;
            resume = n;
        } else if (star != std::string::npos) {
            p = star + 1;
            n = ++resume;
        } else {
            return false;
        }
    }
    // Stars left at the end of the pattern match empty text.
    while (p < pattern.size() && pattern[p] == '*')
        ++p;
    return p == pattern.size();
}

bool matchesAny(const std::string& name, const std::string& patterns) {
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = patterns.find(':', start);
        // For the last pattern end is npos, and the oversized length makes substr take the rest.
        if (matches(name, patterns.substr(start, end - start)))
            return true;
        if (end == std::string::npos)
            return false;
        start = end + 1;
    }
}

// A number below `bound` (above 0), each as likely: draws above the last
// whole multiple of `bound` are drawn again.
std::uint32_t below(std::uint32_t bound, std::mt19937& engine) {
    // Kept in 64 bits because 2 to the 32nd does not fit in 32. With bound 3 the limit is
    // 4294967295, so just that one draw is repeated.
    const std::uint64_t range = std::uint64_t{1} << 32U;
    const std::uint64_t limit = range - range % bound;
    for (;;) {
        const std::uint64_t draw = engine();
        if (draw < limit)
            return static_cast<std::uint32_t>(draw % bound);
    }
}

}  // namespace

bool passesFilter(const std::string& name, const std::string& filter) {
    // The first dash splits the filter: Net*-*Slow lets NetFast pass and leaves out NetSlow.
    // Without a dash the whole text is the positive part, and an empty one includes every name.
    const std::size_t dash = filter.find('-');
    const std::string positive = filter.substr(0, dash);
    const bool included = positive.empty() || matchesAny(name, positive);
    return included && (dash == std::string::npos || !matchesAny(name, filter.substr(dash + 1)));
}

std::vector<std::size_t> shuffledOrder(std::size_t count, std::uint32_t seed) {
    std::vector<std::size_t> order(count);
    for (std::size_t i = 0; i < count; ++i)
        order[i] = i;
    std::mt19937 engine(seed);
    // Place i - 1 swaps with any place up to and including itself. Changing the direction or the
    // number of draws would change the order that a known seed gives.
    for (std::size_t i = count; i > 1; --i) {
        const std::size_t j = below(static_cast<std::uint32_t>(i), engine);
        std::swap(order[i - 1], order[j]);
    }
    return order;
}

std::vector<std::string> selectedCases(const LibraryOutcome& listing, const CaseSelection& selection) {
    std::vector<std::string> cases;
    for (const std::string& name : listing.cases) {
        if (!selection.filter || passesFilter(name, *selection.filter))
            cases.push_back(name);
    }
    if (!selection.seed)
        return cases;
    std::vector<std::string> shuffled;
    shuffled.reserve(cases.size());
    // Each call starts its own engine, so one library's order does not depend on the others.
    for (const std::size_t index : shuffledOrder(cases.size(), *selection.seed))
        shuffled.push_back(cases[index]);
    return shuffled;
}

std::vector<RunRequest> caseRequests(const std::vector<RunRequest>& libraries,
                                     const std::vector<LibraryOutcome>& listings, const CaseSelection& selection) {
    std::vector<RunRequest> requests;
    for (std::size_t i = 0; i < libraries.size(); ++i) {
        // Listings are matched to libraries by position, so both vectors must run in parallel.
        const bool ofCases = listings[i].outcome == Outcome::Passed && !listings[i].cases.empty();
        if (!ofCases) {
            requests.push_back(libraries[i]);
            continue;
        }
        // When the filter leaves no case, the library adds no request at all, rather than being
        // run whole.
        for (const std::string& name : selectedCases(listings[i], selection)) {
            requests.push_back(libraries[i]);
            requests.back().caseName = name;
        }
    }
    return requests;
}

}  // namespace host
