#include "tools/host/ChildCodec.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <fstream>
#include <string_view>
#include <system_error>
#include <utility>

namespace host {

namespace {

// The request: kRunHereOption, then each option and its value, the library last.

constexpr const char* kVerdictFileOption = "--verdict-file";
constexpr const char* kRepeatOption = "--repeat";
constexpr const char* kFactoryOption = "--factory";
constexpr const char* kWorkdirOption = "--workdir";
constexpr const char* kRunMarkOption = "--run-mark";
// With the value kListOnly: the library is only loaded, as --list asks.
constexpr const char* kModeOption = "--mode";
constexpr const char* kListOnly = "list";

std::optional<long> repeatOf(const std::string& text) {
    long repeat = 0;
    const char* const end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, repeat);
    if (error != std::errc() || stop != end || repeat < 1)
        return std::nullopt;
    return repeat;
}

// The answer: the outcome's word and the message's length on a line each,
// then the message's bytes as they are (a message may hold any byte, line
// feeds too) and the end mark.

const std::array<std::pair<Outcome, std::string_view>, 4> kVerdictWords{{{Outcome::Passed, "passed"},
                                                                         {Outcome::Failed, "failed"},
                                                                         {Outcome::CannotLoad, "cannot-load"},
                                                                         {Outcome::Threw, "threw"}}};

// Ends the file, so that a verdict cut short by a crash is not taken whole.
constexpr std::string_view kVerdictEnd = "\nend\n";

std::optional<std::string_view> wordOf(Outcome outcome) {
    for (const auto& [known, word] : kVerdictWords) {
        if (known == outcome)
            return word;
    }
    return std::nullopt;
}

std::optional<Outcome> outcomeOf(std::string_view word) {
    for (const auto& [outcome, known] : kVerdictWords) {
        if (known == word)
            return outcome;
    }
    return std::nullopt;
}

}  // namespace

std::vector<std::string> childArguments(const ChildRequest& request) {
    std::vector<std::string> arguments{kRunHereOption, kVerdictFileOption, request.verdictFile, kRepeatOption,
                                       std::to_string(request.run.repeat)};
    if (request.run.factory)
        arguments.insert(arguments.end(), {kFactoryOption, *request.run.factory});
    if (request.run.workdir)
        arguments.insert(arguments.end(), {kWorkdirOption, *request.run.workdir});
    if (!request.runMark.empty())
        arguments.insert(arguments.end(), {kRunMarkOption, request.runMark});
    if (request.run.listOnly)
        arguments.insert(arguments.end(), {kModeOption, kListOnly});
    arguments.push_back(request.run.library);
    return arguments;
}

std::optional<ChildRequest> readChildArguments(const std::vector<std::string>& arguments) {
    if (arguments.empty() || arguments.front() != kRunHereOption)
        return std::nullopt;
    ChildRequest request;
    std::optional<std::string> verdictFile;
    std::optional<std::string> repeat;
    std::optional<std::string> runMark;
    std::optional<std::string> mode;
    const std::array<std::pair<std::string_view, std::optional<std::string>*>, 6> options{
        {{kVerdictFileOption, &verdictFile},
         {kRepeatOption, &repeat},
         {kFactoryOption, &request.run.factory},
         {kWorkdirOption, &request.run.workdir},
         {kRunMarkOption, &runMark},
         {kModeOption, &mode}}};
    std::size_t next = 1;
    // Options and their values while more than the library is left.
    for (; next + 2 < arguments.size(); next += 2) {
        const auto option = std::find_if(options.begin(), options.end(),
                                         [&](const auto& known) { return known.first == arguments[next]; });
        if (option == options.end() || option->second->has_value())
            return std::nullopt;
        *option->second = arguments[next + 1];
    }
    if (next + 1 != arguments.size() || !verdictFile || !repeat || !repeatOf(*repeat) || (mode && *mode != kListOnly))
        return std::nullopt;
    request.runMark = runMark.value_or("");
    request.run.listOnly = mode.has_value();
    request.verdictFile = *verdictFile;
    request.run.repeat = *repeatOf(*repeat);
    request.run.library = arguments[next];
    return request;
}

bool writeVerdict(const std::filesystem::path& path, const Verdict& verdict) {
    const std::optional<std::string_view> word = wordOf(verdict.outcome);
    if (!word)
        return false;
    std::ofstream out(path, std::ios::binary);
    out << *word << "\n" << verdict.message.size() << "\n" << verdict.message << kVerdictEnd;
    out.close();
    return static_cast<bool>(out);
}

std::optional<Verdict> readVerdict(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::string word;
    std::size_t length = 0;
    std::error_code unknownSize;
    if (!std::getline(in, word) || !(in >> length) || in.get() != '\n' ||
        length > std::filesystem::file_size(path, unknownSize))
        return std::nullopt;
    const std::optional<Outcome> outcome = outcomeOf(word);
    std::string rest(length + kVerdictEnd.size() + 1, '\0');
    in.read(rest.data(), static_cast<std::streamsize>(rest.size()));
    const auto read = static_cast<std::size_t>(in.gcount());
    if (!outcome || read != length + kVerdictEnd.size() || rest.compare(length, kVerdictEnd.size(), kVerdictEnd) != 0)
        return std::nullopt;
    return Verdict{*outcome, rest.substr(0, length)};
}

}  // namespace host
