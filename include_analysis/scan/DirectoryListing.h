#pragma once

#include <string>
#include <system_error>
#include <vector>

namespace analyze {

using Names = std::vector<std::string>;

// The names of the regular files in `directory` (a path in Windows form, like
// every path the analyzer builds); the cause when it cannot be listed.
std::error_code listFiles(const std::string& directory, Names& files);

// The names that have both a header and an implementation file among
// `files`, in byte order.
Names packagesAmong(const Names& files);

// The names that have a header but no implementation file among `files`, in
// byte order.
Names headersAmong(const Names& files);

// Whether anything is at `directory`\`fileName`, the path the analyzer opens.
bool isPresent(const std::string& directory, const std::string& fileName);

}  // namespace analyze
