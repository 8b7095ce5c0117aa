#pragma once

#include <string>

// `text` with the first letter of every word in upper case; words are
// separated by spaces.
std::string capitalize(std::string text);
