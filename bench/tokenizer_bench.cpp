// Tokenizer throughput over C/C++ text (this repository's own sources,
// repeated to size), from a string and from a file, next to `wc -w` on the
// same bytes. The heap the tokenizer holds at its peak is reported per byte
// of source, so both time and memory per byte can be seen to stay flat as
// the input grows.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

#include "tests/support/HeapCounter.h"
#include "tokenizer_test/tokenizer.h"

namespace {

namespace fs = std::filesystem;

std::string readBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool isSourceFile(const fs::path& path) {
    const auto extension = path.extension();
    return extension == ".h" || extension == ".cpp";
}

// A build tree (it holds CMakeCache.txt) or a hidden folder such as .git.
bool isForeignDirectory(const fs::directory_entry& entry) {
    return entry.path().filename().string().front() == '.' || fs::exists(entry.path() / "CMakeCache.txt");
}

// The repository's C++ sources, outside build trees, in a stable order.
std::string repositorySources() {
    std::map<fs::path, std::string> files;
    for (auto entry = fs::recursive_directory_iterator(HARNESS_SOURCE_DIR); entry != fs::recursive_directory_iterator();
         ++entry) {
        if (entry->is_directory() && isForeignDirectory(*entry))
            entry.disable_recursion_pending();
        else if (entry->is_regular_file() && isSourceFile(entry->path()))
            files[entry->path()] = readBytes(entry->path());
    }
    std::string all;
    for (const auto& file : files)
        all += file.second;
    return all;
}

// A corpus of at least `megabytes` MB, kept in memory and in a file.
struct Corpus {
    std::string text;
    fs::path path;
};

const Corpus& corpusOf(long megabytes) {
    static std::map<long, Corpus> corpora;
    auto found = corpora.find(megabytes);
    if (found != corpora.end())
        return found->second;
    static const std::string sources = repositorySources();
    Corpus corpus;
    const auto size = static_cast<std::size_t>(megabytes) << 20;
    corpus.text.reserve(size + sources.size());
    while (corpus.text.size() < size)
        corpus.text += sources;
    corpus.path = fs::temp_directory_path() / ("tokenizer-bench-" + std::to_string(megabytes) + "MB.cpp");
    std::ofstream(corpus.path, std::ios::binary) << corpus.text;
    return corpora.emplace(megabytes, std::move(corpus)).first->second;
}

void removeCorpusFiles() {
    for (const long megabytes : {4L, 16L, 64L}) {
        std::error_code ignored;
        fs::remove(fs::temp_directory_path() / ("tokenizer-bench-" + std::to_string(megabytes) + "MB.cpp"), ignored);
    }
}

std::size_t countTokens(Tokenizer& tokenizer) {
    std::size_t count = 0;
    for (std::string token = tokenizer.nextToken(); !token.empty(); token = tokenizer.nextToken())
        ++count;
    return count;
}

void reportPerByte(benchmark::State& state, const Corpus& corpus, std::size_t tokens, std::size_t peakHeap) {
    const auto bytes = static_cast<double>(corpus.text.size());
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(corpus.text.size()));
    state.counters["tokens"] = static_cast<double>(tokens);
    state.counters["peakHeapPerByte"] = static_cast<double>(peakHeap) / bytes;
}

template <bool fromFile>
void tokenize(benchmark::State& state) {
    const Corpus& corpus = corpusOf(state.range(0));
    std::size_t tokens = 0;
    std::size_t peakHeap = 0;
    for (auto _ : state) {
        const std::size_t before = testsupport::heap::liveBytes();
        testsupport::heap::resetPeak();
        const std::string path = fromFile ? corpus.path.string() : std::string();
        Tokenizer tokenizer(fromFile ? path : corpus.text, fromFile);
        tokens = countTokens(tokenizer);
        benchmark::DoNotOptimize(tokens);
        peakHeap = testsupport::heap::peakBytes() - before;
    }
    reportPerByte(state, corpus, tokens, peakHeap);
}

void BM_TokenizeString(benchmark::State& state) {
    tokenize<false>(state);
}

void BM_TokenizeFile(benchmark::State& state) {
    tokenize<true>(state);
}

// The same bytes through `LC_ALL=C wc -w`, started as its own process.
void BM_WcWords(benchmark::State& state) {
    const Corpus& corpus = corpusOf(state.range(0));
    const std::string command = "LC_ALL=C wc -w < '" + corpus.path.string() + "' > /dev/null";
    for (auto _ : state)
        if (std::system(command.c_str()) != 0)
            state.SkipWithError("wc -w failed");
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(corpus.text.size()));
}

BENCHMARK(BM_TokenizeString)->Arg(4)->Arg(16)->Arg(64)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TokenizeFile)->Arg(4)->Arg(16)->Arg(64)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WcWords)->Arg(4)->Arg(16)->Arg(64)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    removeCorpusFiles();
    return 0;
}
