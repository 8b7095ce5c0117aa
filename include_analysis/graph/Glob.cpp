/*
 * Matches a name against a glob pattern without backtracking. The constructor turns the pattern
 * into tokens, and matching moves a set of states through the name byte by byte, where state i
 * means that the first i tokens have matched. The sets for the current and the next four positions
 * share a ring of slots, because one step can skip a multi-byte character.
 */
#include "include_analysis/graph/Glob.h"

#include <algorithm>

#include "common/Utf8.h"

namespace analyze {

namespace {

// Positions ahead that a step can reach: one character is at most four bytes.
constexpr std::size_t kPositionsAhead = 5;

}  // namespace

Glob::Glob(std::string_view pattern) : pattern_(pattern) {
    for (std::size_t at = 0; at < pattern.size();) {
        const char byte = pattern[at];
        if (byte == '?') {
            tokens_.push_back({Kind::one, byte});
            ++at;
            continue;
        }
        if (byte != '*') {
            tokens_.push_back({Kind::literal, byte});
            ++at;
            continue;
        }
        const bool startsFolder = at == 0 || pattern[at - 1] == '/';
        const std::size_t end = std::min(pattern.find_first_not_of('*', at), pattern.size());
        const bool folders = end - at > 1 && startsFolder && end < pattern.size() && pattern[end] == '/';
        if (folders) {
            tokens_.push_back({Kind::folders, '/'});
            tokens_.push_back({Kind::folderRun, '/'});
            at = end + 1;
            continue;
        }
        tokens_.push_back({end - at > 1 ? Kind::anyStar : Kind::star, byte});
        at = end;
    }
}

bool Glob::matches(std::string_view name) const {
    std::vector<std::vector<bool>> ahead(kPositionsAhead, std::vector<bool>(tokens_.size() + 1, false));
    ahead[0][0] = true;
    for (std::size_t at = 0;; ++at) {
        std::vector<bool>& states = ahead[at % kPositionsAhead];
        close(states);
        // The last state counts only once the whole name is used up. Closing first lets `*` match
        // an empty name.
        if (at == name.size())
            return states[tokens_.size()];
        consume(states, name, at, ahead);
        // This slot next serves position at + 5, so states left in it would reappear there as
        // false matches.
        std::fill(states.begin(), states.end(), false);
    }
}

// Adds the states reachable without using a byte. One ascending pass is enough because states are
// only added further on, and state + 2 exists because a folderRun token follows each folders
// token.
void Glob::close(std::vector<bool>& states) const {
    for (std::size_t state = 0; state < tokens_.size(); ++state) {
        if (!states[state])
            continue;
        const Kind kind = tokens_[state].kind;
        if (kind == Kind::star || kind == Kind::anyStar || kind == Kind::folders)
            states[state + 1] = true;
        // No folder at all: past the run of folders too.
        if (kind == Kind::folders)
            states[state + 2] = true;
    }
}

void Glob::consume(const std::vector<bool>& states, std::string_view name, std::size_t at,
                   std::vector<std::vector<bool>>& ahead) const {
    const char byte = name[at];
    std::vector<bool>& next = ahead[(at + 1) % kPositionsAhead];
    for (std::size_t state = 0; state < tokens_.size(); ++state) {
        if (!states[state])
            continue;
        switch (tokens_[state].kind) {
        case Kind::literal:
            if (byte == tokens_[state].byte)
                next[state + 1] = true;
            break;
        case Kind::one:
            // Steps over a whole character, landing beyond its last byte. The minimum of 1 keeps
            // the step from writing into the set being read.
            if (byte != '/')
                ahead[(at + std::max<std::size_t>(1, utf8::sequenceLength(name, at))) % kPositionsAhead][state + 1] =
                    true;
            break;
        case Kind::star:
            if (byte != '/')
                next[state] = true;
            break;
        case Kind::anyStar: next[state] = true; break;
        case Kind::folders: break;
        case Kind::folderRun:
            // The run goes on through any byte, but the tokens after it can start only behind a
            // slash.
            next[state] = true;
            if (byte == '/')
                next[state + 1] = true;
            break;
        }
    }
}

}  // namespace analyze
