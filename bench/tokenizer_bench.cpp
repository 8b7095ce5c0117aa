// Tokenizer throughput over real C and C++ text, beside `LC_ALL=C wc -w` on
// the same bytes in the same run. Three corpora, each about 50 MB, made at
// run time: every header under /usr/include (the C++ library's and the
// others, in path order, concatenated and repeated to size); this
// repository's own sources; and dense code, many short tokens a line: the
// lines of the C++ sources of the repository, of /usr/src/googletest and of
// the C++ library's headers, without their indentation, with the blank lines
// and the lines that only hold a comment left out. For each: the tokenize
// program as a user runs it (`tokenize --count FILE`, time relative to wc's
// in `vsWc`, and `tokenize FILE` with every token printed, time relative to
// the count's in `vsCount`), the file and the string source in this process
// (bytes/s and tokens/s), and the per-line use of the test plug-in (one
// string tokenizer per line). Last, the heap a file source holds at its peak
// for 64 MB and 1 GB files.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/HeapCounter.h"
#include "tokenizer_test/tokenizer.h"

namespace {

namespace fs = std::filesystem;

constexpr std::size_t kMiB = std::size_t{1} << 20;
constexpr std::size_t kCorpusSize = 50 * kMiB;

std::string readBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool isSourceFile(const fs::path& path) {
    const auto extension = path.extension();
    return extension == ".h" || extension == ".hpp" || extension == ".hh" || extension == ".hxx" ||
           extension == ".cpp" || extension == ".cc" || extension == ".tcc";
}

// Build trees and hidden folders hold no sources of the project's own.
bool isSkippedFolder(const fs::path& path) {
    const std::string name = path.filename().string();
    return name.rfind("build", 0) == 0 || name.rfind('.', 0) == 0;
}

// The sources below `root`, in path order. The C++ library's headers have
// no extension, so under a folder named c++ every file counts.
std::string sourcesBelow(const fs::path& root) {
    std::set<fs::path> files;
    std::error_code error;
    for (auto entry = fs::recursive_directory_iterator(root, fs::directory_options::skip_permission_denied, error);
         entry != fs::recursive_directory_iterator(); entry.increment(error)) {
        if (entry->is_directory() && isSkippedFolder(entry->path()))
            entry.disable_recursion_pending();
        else if (entry->is_regular_file() &&
                 (isSourceFile(entry->path()) || entry->path().string().find("/c++/") != std::string::npos))
            files.insert(entry->path());
    }
    std::string all;
    for (const auto& file : files)
        all += readBytes(file);
    return all;
}

// `text` without indentation, blank lines and lines that only hold a
// comment: what is left is code.
std::string codeLinesOf(const std::string& text) {
    std::string code;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        const std::size_t first = line.find_first_not_of(" \t\r");
        if (first == std::string::npos)
            continue;
        const std::string_view rest = std::string_view(line).substr(first);
        if (rest.rfind("//", 0) == 0 || rest.rfind("/*", 0) == 0 || rest.front() == '*')
            continue;
        code.append(rest.data(), rest.size());
        code += '\n';
    }
    return code;
}

std::string denseCode() {
    return codeLinesOf(sourcesBelow(HARNESS_SOURCE_DIR) + sourcesBelow("/usr/src/googletest") +
                       sourcesBelow("/usr/include/c++"));
}

std::string repeatedTo(const std::string& text, std::size_t size) {
    std::string corpus;
    corpus.reserve(size);
    while (!text.empty() && corpus.size() < size)
        corpus.append(text, 0, std::min(text.size(), size - corpus.size()));
    return corpus;
}

// A corpus in memory and in a file; the file goes when the program ends.
struct Corpus {
    std::string text;
    fs::path path;
    std::size_t tokens = 0;
    double wcSeconds = 0;
    double countSeconds = 0;

    Corpus(std::string bytes, const std::string& name)
        : text(std::move(bytes)), path(fs::temp_directory_path() / ("tokenizer-bench-" + name + ".txt")) {
        std::ofstream(path, std::ios::binary) << text;
    }
    ~Corpus() {
        std::error_code ignored;
        fs::remove(path, ignored);
    }
    Corpus(const Corpus&) = delete;
    Corpus& operator=(const Corpus&) = delete;
};

enum class CorpusId { kUsrInclude, kRepository, kDense };

Corpus& corpus(CorpusId id) {
    switch (id) {
    case CorpusId::kUsrInclude: {
        static Corpus usrInclude(repeatedTo(sourcesBelow("/usr/include"), kCorpusSize), "usr-include");
        return usrInclude;
    }
    case CorpusId::kRepository: {
        static Corpus repository(repeatedTo(sourcesBelow(HARNESS_SOURCE_DIR), kCorpusSize), "repository");
        return repository;
    }
    case CorpusId::kDense: break;
    }
    static Corpus dense(repeatedTo(denseCode(), kCorpusSize), "dense");
    return dense;
}

std::size_t countTokens(Tokenizer& tokenizer) {
    std::size_t count = 0;
    while (!tokenizer.nextToken().empty())
        ++count;
    return count;
}

void reportRates(benchmark::State& state, std::size_t bytes, std::size_t tokens) {
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bytes));
    state.counters["tokens/s"] =
        benchmark::Counter(static_cast<double>(tokens), benchmark::Counter::kIsIterationInvariantRate);
}

// The wall-clock seconds of one run of `command`, on average.
double secondsPerRun(benchmark::State& state, const std::string& command) {
    double seconds = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        if (std::system(command.c_str()) != 0)
            state.SkipWithError(("failed: " + command).c_str());
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    return seconds / static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
}

std::string tokenizeCommand(const Corpus& c, const char* options) {
    return "'" HARNESS_TOKENIZE "' " + std::string(options) + "'" + c.path.string() + "' > /dev/null";
}

// `wc -w`, `tokenize --count` and `tokenize` as whole processes. Registered
// in this order, wc's time is known when the count's is reported, and the
// count's when the printing's is.
void BM_WcWords(benchmark::State& state, CorpusId id) {
    Corpus& c = corpus(id);
    c.wcSeconds = secondsPerRun(state, "LC_ALL=C wc -w '" + c.path.string() + "' > /dev/null");
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(c.text.size()));
}

void BM_TokenizeProgram(benchmark::State& state, CorpusId id) {
    Corpus& c = corpus(id);
    c.countSeconds = secondsPerRun(state, tokenizeCommand(c, "--count "));
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(c.text.size()));
    if (c.wcSeconds > 0)
        state.counters["vsWc"] = c.countSeconds / c.wcSeconds;
}

void BM_TokenizeProgramPrinting(benchmark::State& state, CorpusId id) {
    Corpus& c = corpus(id);
    const double seconds = secondsPerRun(state, tokenizeCommand(c, ""));
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(c.text.size()));
    if (c.countSeconds > 0)
        state.counters["vsCount"] = seconds / c.countSeconds;
}

template <bool kFromFile>
void tokenize(benchmark::State& state, CorpusId id) {
    Corpus& c = corpus(id);
    const std::string path = c.path.string();
    std::size_t tokens = 0;
    for (auto _ : state) {
        Tokenizer tokenizer(kFromFile ? path : c.text, kFromFile);
        tokens = countTokens(tokenizer);
        benchmark::DoNotOptimize(tokens);
    }
    reportRates(state, c.text.size(), tokens);
}

void BM_TokenizeFile(benchmark::State& state, CorpusId id) {
    tokenize<true>(state, id);
}

void BM_TokenizeString(benchmark::State& state, CorpusId id) {
    tokenize<false>(state, id);
}

// What the test plug-in does: a tokenizer of its own for every line.
void BM_TokenizeLines(benchmark::State& state, CorpusId id) {
    Corpus& c = corpus(id);
    std::vector<std::string> lines;
    for (std::size_t begin = 0, end; begin < c.text.size(); begin = end + 1) {
        end = std::min(c.text.find('\n', begin), c.text.size());
        lines.push_back(c.text.substr(begin, end - begin));
    }
    std::size_t tokens = 0;
    for (auto _ : state) {
        tokens = 0;
        for (const std::string& line : lines) {
            Tokenizer tokenizer(line, false);
            tokens += countTokens(tokenizer);
        }
        benchmark::DoNotOptimize(tokens);
    }
    reportRates(state, c.text.size(), tokens);
}

// The heap a file source holds at its peak, for a file of `range(0)` MiB of
// the first corpus repeated: it stays the same whatever the file's size.
void BM_FilePeakHeap(benchmark::State& state) {
    const auto size = static_cast<std::size_t>(state.range(0)) * kMiB;
    const fs::path path = fs::temp_directory_path() / "tokenizer-bench-peak.txt";
    {
        const std::string& text = corpus(CorpusId::kUsrInclude).text;
        std::ofstream out(path, std::ios::binary);
        for (std::size_t written = 0; written < size; written += text.size())
            out.write(text.data(), static_cast<std::streamsize>(std::min(text.size(), size - written)));
    }
    std::size_t peak = 0;
    for (auto _ : state) {
        const std::size_t before = testsupport::heap::liveBytes();
        testsupport::heap::resetPeak();
        Tokenizer tokenizer(path.string(), true);
        benchmark::DoNotOptimize(countTokens(tokenizer));
        peak = testsupport::heap::peakBytes() - before;
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(size));
    state.counters["peakHeapBytes"] = static_cast<double>(peak);
    std::error_code ignored;
    fs::remove(path, ignored);
}

BENCHMARK(BM_FilePeakHeap)->Arg(64)->Arg(1024)->Iterations(1)->Unit(benchmark::kMillisecond);

// Each corpus benchmark once per corpus, named after it.
void registerCorpusBenchmarks() {
    using Function = void (*)(benchmark::State&, CorpusId);
    const std::pair<const char*, Function> benchmarks[] = {
        {"BM_WcWords", BM_WcWords},
        {"BM_TokenizeProgram", BM_TokenizeProgram},
        {"BM_TokenizeProgramPrinting", BM_TokenizeProgramPrinting},
        {"BM_TokenizeFile", BM_TokenizeFile},
        {"BM_TokenizeString", BM_TokenizeString},
        {"BM_TokenizeLines", BM_TokenizeLines},
    };
    const std::pair<const char*, CorpusId> corpora[] = {
        {"usr-include", CorpusId::kUsrInclude}, {"repository", CorpusId::kRepository}, {"dense", CorpusId::kDense}};
    for (const auto& [corpusName, id] : corpora)
        for (const auto& [name, function] : benchmarks) {
            auto* registered =
                benchmark::RegisterBenchmark((std::string(name) + "/" + corpusName).c_str(), function, id);
            registered->Unit(benchmark::kMillisecond);
            // The programs run as processes of their own: their time is the wall clock's.
            if (function == BM_WcWords || function == BM_TokenizeProgram || function == BM_TokenizeProgramPrinting)
                registered->UseRealTime();
        }
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    registerCorpusBenchmarks();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
