#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "rootline/DependencyAnalyzer.h"

#include "tests/support/Artifacts.h"
#include "tests/support/Process.h"
#include "tests/support/TempDir.h"

namespace analyzetool {

// The bytes a name that holds a byte outside UTF-8 gets in the fixture.
inline const std::string kNotUtf8Name = "caf\xe9";

// A directory "project" below a fresh temporary directory with every kind
// of name an analysis meets:
//   top includes left and right (a diamond over bottom), the header package
//   config and the system header stdio; right includes other/thing, a
//   header of another directory; config includes bottom and sub/util, a
//   header reached through a path, which includes kNotUtf8Name; ring1 ->
//   ring2 -> ring3 -> ring1 is a cycle of three, with ring3 -> spur -> ring1
//   beside it.
class ProjectFixture {
public:
    ProjectFixture();

    // The project directory's full path.
    std::string directory() const;
    // The temporary directory that holds "project".
    const std::filesystem::path& parent() const { return dir_.path(); }
    void write(const std::string& name, const std::string& content) const;

private:
    testsupport::TempDir dir_;
};

// `names` below `heading` as the tool prints a list: "heading:", then one
// name a line, indented by two spaces.
std::string headedList(const std::string& heading, const std::vector<std::string>& names);

// Packages a, b, c, d in `dir`: a includes b, b includes c, c includes b
// and d, so that b and c include each other.
void writeMutualIncludes(const testsupport::TempDir& dir);

// Every name reachable from `start` over `includes` (each name and what it
// includes directly).
std::set<std::string> reachableIn(const std::map<std::string, std::vector<std::string>>& includes,
                                  const std::string& start);

// A directory of the project's own sources, as the tests' programs reach it.
std::string sourceDirectory(const std::string& folder);

// What the tool hands the analyzer for the names of an analysis of
// `directory` with every package of it: the names in byte order, the
// directory's files and a header for each name that has none there.
std::unique_ptr<DependencyAnalyzer> analyzeLikeTheTool(const std::string& directory, std::vector<std::string> names);

// `name` as a JSON text reads back: the fixture's one name outside UTF-8
// with its byte as U+00E9; every other name of the tests is ASCII.
std::string asJsonText(const std::string& name);

}  // namespace analyzetool
