#include "tools/host/ChildCodec.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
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
constexpr const char* kCaseOption = "--case";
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

// The answer: the outcome's word on a line, the message, the number of
// cases and each case, the number of failures and each failure, then the
// end mark. Each text is its length on a line, then its bytes as they are
// (a text may hold any byte, line feeds too) and a line feed.

const std::array<std::pair<Outcome, std::string_view>, 4> kVerdictWords{{{Outcome::Passed, "passed"},
                                                                         {Outcome::Failed, "failed"},
                                                                         {Outcome::CannotLoad, "cannot-load"},
                                                                         {Outcome::Threw, "threw"}}};

// Ends the file, so that a verdict cut short by a crash is not taken whole.
constexpr std::string_view kVerdictEnd = "end\n";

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
    if (request.run.caseName)
        arguments.insert(arguments.end(), {kCaseOption, *request.run.caseName});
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
    const std::array<std::pair<std::string_view, std::optional<std::string>*>, 7> options{
        {{kVerdictFileOption, &verdictFile},
         {kRepeatOption, &repeat},
         {kFactoryOption, &request.run.factory},
         {kWorkdirOption, &request.run.workdir},
         {kRunMarkOption, &runMark},
         {kModeOption, &mode},
         {kCaseOption, &request.run.caseName}}};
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
    const auto text = [&out](const std::string& bytes) { out << bytes.size() << "\n" << bytes << "\n"; };
    const auto texts = [&](const std::vector<std::string>& list) {
        out << list.size() << "\n";
        std::for_each(list.begin(), list.end(), text);
    };
    out << *word << "\n";
    text(verdict.message);
    texts(verdict.cases);
    texts(verdict.failures);
    out << kVerdictEnd;
    out.close();
    return static_cast<bool>(out);
}

namespace {

// Reads the verdict file's numbers and texts; each fails once the file is
// not what writeVerdict writes.
class VerdictReader {
public:
    explicit VerdictReader(const std::filesystem::path& path) : in_(path, std::ios::binary) {
        std::error_code unknownSize;
        size_ = std::filesystem::file_size(path, unknownSize);
    }

    bool word(std::string& word) { return static_cast<bool>(std::getline(in_, word)); }

    bool number(std::size_t& value) { return (in_ >> value) && in_.get() == '\n' && value <= size_; }

    bool text(std::string& bytes) {
        std::size_t length = 0;
        if (!number(length))
            return false;
        bytes.assign(length, '\0');
        in_.read(bytes.data(), static_cast<std::streamsize>(length));
        return static_cast<std::size_t>(in_.gcount()) == length && in_.get() == '\n';
    }

    bool texts(std::vector<std::string>& list) {
        std::size_t count = 0;
        if (!number(count))
            return false;
        list.resize(count);
        return std::all_of(list.begin(), list.end(), [this](std::string& bytes) { return text(bytes); });
    }

    // Whether the end mark, and nothing after it, ends the file.
    bool atEnd() {
        std::string rest(kVerdictEnd.size() + 1, '\0');
        in_.read(rest.data(), static_cast<std::streamsize>(rest.size()));
        return static_cast<std::size_t>(in_.gcount()) == kVerdictEnd.size() &&
               rest.compare(0, kVerdictEnd.size(), kVerdictEnd) == 0;
    }

private:
    std::ifstream in_;
    std::uintmax_t size_ = 0;
};

}  // namespace

std::optional<Verdict> readVerdict(const std::filesystem::path& path) {
    VerdictReader reader(path);
    std::string word;
    Verdict verdict;
    if (!reader.word(word) || !reader.text(verdict.message) || !reader.texts(verdict.cases) ||
        !reader.texts(verdict.failures) || !reader.atEnd())
        return std::nullopt;
    const std::optional<Outcome> outcome = outcomeOf(word);
    if (!outcome)
        return std::nullopt;
    verdict.outcome = *outcome;
    return verdict;
}

}  // namespace host
