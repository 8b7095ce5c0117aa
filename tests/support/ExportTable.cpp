#include "tests/support/ExportTable.h"

#include <cctype>
#include <set>
#include <sstream>

#include "tests/support/Process.h"

namespace testsupport {

namespace {

using SymbolSet = std::set<std::string>;

SymbolSet words(const std::string& text) {
    SymbolSet result;
    std::istringstream in(text);
    for (std::string word; in >> word;)
        result.insert(word);
    return result;
}

// Whether `symbol` is a complete-object constructor (C1) of a class,
// "_ZN<length><class>C1...". A derived class calls the base-object forms
// (C2): no complete object of an abstract class exists, so whether the
// compiler emits the C1 forms on ELF systems is up to it.
bool isCompleteObjectConstructor(const std::string& symbol) {
    const std::string prefix = "_ZN";
    if (symbol.compare(0, prefix.size(), prefix) != 0)
        return false;
    std::size_t end = prefix.size();
    while (end < symbol.size() && std::isdigit(static_cast<unsigned char>(symbol[end])) != 0)
        ++end;
    if (end == prefix.size())
        return false;
    const std::size_t classEnd = end + std::stoul(symbol.substr(prefix.size(), end - prefix.size()));
    return classEnd <= symbol.size() && symbol.compare(classEnd, 2, "C1") == 0;
}

}  // namespace

std::string exportTableDifference(const std::string& library, const std::string& listedNames) {
    const auto nm = runProgram("nm", {"-D", "--defined-only", library});
    if (nm.exitCode != 0)
        return "nm failed on " + library + ": " + nm.err;
    SymbolSet defined;
    std::istringstream lines(nm.out);
    for (std::string address, type, name; lines >> address >> type >> name;)
        defined.insert(name);

    std::string difference;
    for (const auto& symbol : words(listedNames)) {
        if (defined.erase(symbol) == 0 && !isCompleteObjectConstructor(symbol))
            difference += "lacks " + symbol + "\n";
    }
    for (const auto& symbol : defined)
        difference += "also exports " + symbol + "\n";
    return difference;
}

}  // namespace testsupport
