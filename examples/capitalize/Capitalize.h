#pragma once

#include <string>

// `text` with the first letter of every word in upper case; words are
// separated by spaces. `text` is one line: a line feed in it throws
// std::invalid_argument.
std::string capitalize(std::string text);
