// The dependency analyzer at scale, and its include scanner's reading speed.
//
// Analysis/N runs what a caller does (analyze, findRoots, collectDependencies
// for every package) over a synthetic directory of N packages whose indirect
// lists stay bounded; ReadPackageFiles/N scans the same files and does
// nothing else, so the difference between the two is the graph work. Both
// report the time per package, which should stay flat as N grows.
//
// Ladder/L runs analyze and findRoots over a ladder of L layers of two
// packages, each including both packages of the layer below, where a top
// package's list would hold 2^(L + 1) - 2 names; it reports the peak of the
// heap during one analysis (peak_MiB).
//
// ScanIncludes reads tens of MB of real C/C++ headers (ANALYZER_BENCH_SOURCES,
// by default /usr/include) through the scanner; GrepIncludes runs
// `grep -c '#include'` over the same files in the same run.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#if !defined(_WIN32)
#include <unistd.h>
#endif

#include "rootline/DependencyAnalyzer.h"
#include "rootline/IncludeScanner.h"
#include "tests/support/HeapCounter.h"

namespace {

namespace fs = std::filesystem;

// Packages come in groups; each includes the next two of its group, so the
// indirect lists stay short however many packages there are.
constexpr int kGroupSize = 8;

std::string packageName(int number) {
    return "pkg" + std::to_string(number);
}

// Ordinary lines around the includes, so that the files read like sources.
const std::string kFiller =
    "// Part of a synthetic code base.\n"
    "#if defined(FEATURE_X)\n"
    "#define FEATURE_LEVEL 2\n"
    "#endif\n"
    "namespace synthetic {\n"
    "int compute(int value);\n"
    "struct Record { int key; double weight; const char* label; };\n"
    "}  // namespace synthetic\n";

struct PackageSet {
    fs::path directory;
    std::vector<std::string> names;
    std::vector<std::string> files;
};

void writeFile(const fs::path& path, const std::string& content) {
    std::ofstream(path, std::ios::binary) << content;
}

// An empty directory of that name below the temporary one.
PackageSet emptyPackageSet(const std::string& name) {
    PackageSet set;
    set.directory = fs::temp_directory_path() / name;
    fs::remove_all(set.directory);
    fs::create_directories(set.directory);
    return set;
}

void addPackage(PackageSet& set, const std::string& name, const std::string& header, const std::string& source) {
    writeFile(set.directory / (name + ".h"), header);
    writeFile(set.directory / (name + ".cpp"), source);
    set.names.push_back(name);
    set.files.push_back(name + ".h");
    set.files.push_back(name + ".cpp");
}

PackageSet writePackages(int count) {
    PackageSet set = emptyPackageSet("analyzer-bench-" + std::to_string(count));
    for (int i = 0; i < count; ++i) {
        const std::string name = packageName(i);
        std::string header = "#pragma once\n" + kFiller;
        for (int next = i + 1; next <= i + 2 && next % kGroupSize != 0 && next < count; ++next)
            header += "#include \"" + packageName(next) + ".h\"\n";
        header += "#include <vector>\n" + kFiller;
        std::string source = "#include \"" + name + ".h\"\n#include <cstring>\n";
        source += kFiller;
        addPackage(set, name, header, source);
    }
    return set;
}

const std::vector<int> kPackageCounts{1000, 10000, 100000};
const std::vector<int> kLadderLayers{20, 31, 60};

std::string rung(const char* side, int layer) {
    return side + std::to_string(layer);
}

PackageSet writeLadder(int layers) {
    PackageSet set = emptyPackageSet("analyzer-bench-ladder-" + std::to_string(layers));
    for (int layer = 0; layer < layers; ++layer) {
        for (const char* side : {"a", "b"}) {
            const std::string name = rung(side, layer);
            std::string header = "#pragma once\n";
            if (layer + 1 < layers)
                header += "#include \"" + rung("a", layer + 1) + ".h\"\n#include \"" + rung("b", layer + 1) + ".h\"\n";
            addPackage(set, name, header, "#include \"" + name + ".h\"\n");
        }
    }
    return set;
}

// Written before the benchmarks run, flushed to disk and read once, so that
// no write-back competes with the timed reads; removed at exit.
std::map<int, PackageSet>& packageSets() {
    static std::map<int, PackageSet> sets;
    return sets;
}

std::map<int, PackageSet>& ladders() {
    static std::map<int, PackageSet> sets;
    return sets;
}

const PackageSet& packages(int count) {
    return packageSets().at(count);
}

void prepareFiles(const std::vector<std::string>& paths) {
    for (const std::string& path : paths) {
        std::ifstream in(path, std::ios::binary);
        std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        benchmark::DoNotOptimize(content.data());
    }
}

void preparePackages() {
    for (const int count : kPackageCounts)
        packageSets().emplace(count, writePackages(count));
    for (const int layers : kLadderLayers)
        ladders().emplace(layers, writeLadder(layers));
#if !defined(_WIN32)
    sync();
#endif
    for (const auto* sets : {&packageSets(), &ladders()}) {
        for (const auto& [count, set] : *sets) {
            std::vector<std::string> paths;
            for (const std::string& file : set.files)
                paths.push_back((set.directory / file).string());
            prepareFiles(paths);
        }
    }
}

void removePackages() {
    for (const auto* sets : {&packageSets(), &ladders()}) {
        for (const auto& entry : *sets)
            fs::remove_all(entry.second.directory);
    }
}

void setPerPackage(benchmark::State& state, std::size_t count) {
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(count));
    state.counters["per_package"] = benchmark::Counter(
        static_cast<double>(count), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// A package file's path in the form the analyzer builds it.
std::string packageFile(const std::string& directory, const std::string& name, const char* extension) {
    std::string path = directory;
    path += '\\';
    path += name;
    path += extension;
    return path;
}

// analyze and findRoots, as a caller runs them; false, with the benchmark
// skipped, when the packages have missing dependencies.
bool analyzeAndFindRoots(benchmark::State& state, DependencyAnalyzer& analyzer, const PackageSet& set) {
    if (analyzer.analyze(set.directory.string(), set.names, set.files)) {
        state.SkipWithError("the synthetic packages have missing dependencies");
        return false;
    }
    std::vector<std::string> roots;
    std::vector<std::string> cycleRoots;
    analyzer.findRoots(roots, cycleRoots);
    benchmark::DoNotOptimize(roots.data());
    return true;
}

void Analysis(benchmark::State& state) {
    const PackageSet& set = packages(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        DependencyAnalyzer analyzer;
        if (!analyzeAndFindRoots(state, analyzer, set))
            break;
        for (const std::string& name : set.names) {
            std::vector<std::string> dependencies;
            analyzer.collectDependencies(name, dependencies);
            benchmark::DoNotOptimize(dependencies.data());
        }
    }
    setPerPackage(state, set.names.size());
}

void Ladder(benchmark::State& state) {
    const PackageSet& set = ladders().at(static_cast<int>(state.range(0)));
    std::size_t peak = 0;
    for (auto _ : state) {
        const std::size_t before = testsupport::heap::liveBytes();
        testsupport::heap::resetPeak();
        DependencyAnalyzer analyzer;
        if (!analyzeAndFindRoots(state, analyzer, set))
            break;
        peak = std::max(peak, testsupport::heap::peakBytes() - before);
    }
    state.counters["peak_MiB"] = static_cast<double>(peak) / (1024.0 * 1024.0);
}

void ReadPackageFiles(benchmark::State& state) {
    const PackageSet& set = packages(static_cast<int>(state.range(0)));
    const std::string directory = set.directory.string();
    for (auto _ : state) {
        for (const std::string& name : set.names) {
            std::vector<std::string> includes;
            scanIncludes(includes, packageFile(directory, name, ".h"), name);
            scanIncludes(includes, packageFile(directory, name, ".cpp"), name);
            benchmark::DoNotOptimize(includes.data());
        }
    }
    setPerPackage(state, set.names.size());
}

void packageCounts(benchmark::internal::Benchmark* benchmark) {
    for (const int count : kPackageCounts)
        benchmark->Arg(count);
}

BENCHMARK(Analysis)->Apply(packageCounts)->Unit(benchmark::kMillisecond);
BENCHMARK(ReadPackageFiles)->Apply(packageCounts)->Unit(benchmark::kMillisecond);

void ladderLayers(benchmark::internal::Benchmark* benchmark) {
    for (const int layers : kLadderLayers)
        benchmark->Arg(layers);
}

BENCHMARK(Ladder)->Apply(ladderLayers)->Unit(benchmark::kMillisecond);

struct SourceFiles {
    std::vector<std::string> paths;
    std::size_t bytes = 0;
    fs::path listFile;
};

// Regular files below the source directory, in a stable order, up to about
// 64 MB, read once to warm the page cache; their names are also written
// NUL-separated for xargs.
const SourceFiles& sourceFiles() {
    static const SourceFiles files = [] {
        constexpr std::size_t kWanted = std::size_t{64} * 1024 * 1024;
        const char* root = std::getenv("ANALYZER_BENCH_SOURCES");
        std::vector<fs::path> candidates;
        std::error_code ignored;
        for (auto it = fs::recursive_directory_iterator(root != nullptr ? root : "/usr/include", ignored);
             it != fs::recursive_directory_iterator(); it.increment(ignored)) {
            if (it->is_regular_file(ignored) && !it->is_symlink(ignored))
                candidates.push_back(it->path());
        }
        std::sort(candidates.begin(), candidates.end());
        SourceFiles chosen;
        chosen.listFile = fs::temp_directory_path() / "analyzer-bench-sources.list";
        std::ofstream list(chosen.listFile, std::ios::binary);
        for (const fs::path& path : candidates) {
            if (chosen.bytes >= kWanted)
                break;
            chosen.paths.push_back(path.string());
            chosen.bytes += static_cast<std::size_t>(fs::file_size(path, ignored));
            list << path.string() << '\0';
        }
        // Read once, so that both contenders find the files in the page cache.
        prepareFiles(chosen.paths);
        return chosen;
    }();
    return files;
}

void setBytes(benchmark::State& state, const SourceFiles& files) {
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(files.bytes));
    state.counters["files"] = static_cast<double>(files.paths.size());
    state.counters["MB"] = static_cast<double>(files.bytes) / 1e6;
}

void ScanIncludes(benchmark::State& state) {
    const SourceFiles& files = sourceFiles();
    std::size_t found = 0;
    for (auto _ : state) {
        found = 0;
        for (const std::string& path : files.paths) {
            std::vector<std::string> includes;
            scanIncludes(includes, path, "");
            found += includes.size();
        }
    }
    setBytes(state, files);
    state.counters["names"] = static_cast<double>(found);
}

void GrepIncludes(benchmark::State& state) {
    const SourceFiles& files = sourceFiles();
    const std::string command = "xargs -0 grep -c '#include' < '" + files.listFile.string() + "' > /dev/null";
    for (auto _ : state) {
        // grep exits with 1 when some file has no match; only a failure to run counts.
        if (std::system(command.c_str()) == -1) {
            state.SkipWithError("could not run grep");
            break;
        }
    }
    setBytes(state, files);
}

BENCHMARK(ScanIncludes)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(GrepIncludes)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    preparePackages();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    removePackages();
    return 0;
}
