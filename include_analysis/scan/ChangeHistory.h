#pragma once

#include <cstddef>
#include <map>
#include <string>

namespace analyze {

// Each file and how many commits touch it, named relative to the folder
// whose history was read, with '/'.
using FileChanges = std::map<std::string, std::size_t>;

// The files that the commits of `revisions` change below `root`, a folder
// of a git work tree: `revisions` as git log takes them, one or more words
// ("v1.0..HEAD", "--since=1.year HEAD"). A merge counts as git log shows
// it, for no file. Runs git itself, found on PATH: it reads every kind of
// repository and every form of revisions there is, as the user's own git
// does. Throws BadInput naming the revisions and what git says when it
// cannot be run or refuses them.
FileChanges changesIn(const std::string& root, const std::string& revisions);

}  // namespace analyze
