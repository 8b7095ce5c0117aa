#pragma once

#include <string>
#include <utility>
#include <vector>

namespace host {

// An XML element to write: its names and values are UTF-8 made only of
// characters XML allows (see xmlText).
struct XmlElement {
    std::string name;
    std::vector<std::pair<std::string, std::string>> attributes;
    // Character data, written before the children; its line ends are line
    // feeds (see withLineFeeds).
    std::string text;
    std::vector<XmlElement> children;
};

}  // namespace host
