#include "tools/host/Verdict.h"

#include <array>
#include <fstream>
#include <utility>

namespace host {

namespace {

const std::array<std::pair<Verdict::Kind, const char*>, 4> kWords{{{Verdict::Kind::Passed, "passed"},
                                                                   {Verdict::Kind::Failed, "failed"},
                                                                   {Verdict::Kind::CannotLoad, "cannot-load"},
                                                                   {Verdict::Kind::Threw, "threw"}}};

// Ends the file, so that a verdict cut short by a crash is not taken whole.
constexpr const char* kEnd = "end";

// A message on one line, since the file is read line by line.
std::string oneLine(std::string text) {
    for (char& c : text) {
        if (c == '\n' || c == '\r')
            c = ' ';
    }
    return text;
}

}  // namespace

bool writeVerdict(const std::filesystem::path& path, const Verdict& verdict) {
    std::ofstream out(path, std::ios::binary);
    for (const auto& [kind, word] : kWords) {
        if (kind == verdict.kind)
            out << word << "\n" << oneLine(verdict.message) << "\n" << kEnd << "\n";
    }
    out.close();
    return static_cast<bool>(out);
}

std::optional<Verdict> readVerdict(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::string word;
    Verdict verdict;
    std::string end;
    if (!std::getline(in, word) || !std::getline(in, verdict.message) || !std::getline(in, end) || end != kEnd)
        return std::nullopt;
    for (const auto& [kind, known] : kWords) {
        if (word == known) {
            verdict.kind = kind;
            return verdict;
        }
    }
    return std::nullopt;
}

}  // namespace host
