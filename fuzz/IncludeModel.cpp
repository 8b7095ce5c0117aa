/*
 * Cuts a text at its line feeds and gathers the include names line by line, in order of first
 * appearance.
 */
#include "fuzz/IncludeModel.h"

#include <algorithm>

namespace fuzz {

namespace {

void expectLine(std::vector<std::string>& includes, const std::string& line, const std::string& packageName) {
    const std::size_t ending = line.find(".h");
    if (line.find("#include") == std::string::npos || ending == std::string::npos)
        return;
    std::size_t opening = line.find('"');
    if (opening == std::string::npos)
        opening = line.find('<');
    // Past this check opening lies before ending, so the length below cannot wrap around.
    if (opening == std::string::npos || opening > ending)
        return;
    // In #include "a/b.h" the quote is at 9 and ".h" at 13, which gives the 3 bytes "a/b".
    const std::string name = line.substr(opening + 1, ending - opening - 1);
    if (name != packageName && std::find(includes.begin(), includes.end(), name) == includes.end())
        includes.push_back(name);
}

}  // namespace

void expectIncludes(std::vector<std::string>& includes, const std::string& text, const std::string& packageName) {
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        expectLine(includes, text.substr(start, end - start), packageName);
        // After a last line without a line feed this passes text.size() and ends the loop.
        start = end + 1;
    }
}

}  // namespace fuzz
