// The analyze program over a synthetic project, as a user runs it:
// `analyze --external --format json DIR`, the whole process, its output
// written to a file.
//
// The directory holds N packages with 10 includes each: the next up to
// eight packages of its block of 20 (diamonds on every side: a package and
// the next both include the two after them), the system header stdio.h,
// the header-only config.h and external headers sys/extK.h to make up the
// ten; in every 50th block the last three packages include the block's first,
// a cycle. Blocks keep every package's list of all dependencies short, so the
// document's size follows the packages and include edges: the counter
// bytes_per_item (bytes per package plus edge) should stay flat as N grows,
// and the 10,000 packages should take under a second.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr int kBlockSize = 20;
constexpr int kIncludesPerPackage = 10;
constexpr int kHeaderIncludes = 5;
constexpr int kCycleEveryBlocks = 50;

std::string packageName(int number) {
    return "p" + std::to_string(number);
}

std::vector<std::string> includesOf(int package) {
    const int block = package / kBlockSize;
    const int position = package % kBlockSize;
    std::vector<std::string> names;
    for (int step = 1; step <= 8 && position + step < kBlockSize; ++step)
        names.push_back(packageName(package + step));
    if (position >= kBlockSize - 3 && block % kCycleEveryBlocks == 0)
        names.push_back(packageName(block * kBlockSize));
    names.emplace_back("stdio");
    names.emplace_back("config");
    for (int external = 0; static_cast<int>(names.size()) < kIncludesPerPackage; ++external)
        names.push_back("sys/ext" + std::to_string(external));
    names.resize(kIncludesPerPackage);
    return names;
}

void writeIncludes(const fs::path& file, const std::vector<std::string>& names, std::size_t from, std::size_t to,
                   const std::string& first) {
    std::ofstream out(file);
    out << first;
    for (std::size_t index = from; index < to && index < names.size(); ++index)
        out << "#include \"" << names[index] << ".h\"\n";
}

// Writes the project and returns its number of include edges.
long writeProject(const fs::path& directory, int packages) {
    fs::remove_all(directory);
    fs::create_directories(directory);
    long edges = 0;
    for (int package = 0; package < packages; ++package) {
        const std::vector<std::string> names = includesOf(package);
        const std::string name = packageName(package);
        writeIncludes(directory / (name + ".h"), names, 0, kHeaderIncludes, "");
        writeIncludes(directory / (name + ".cpp"), names, kHeaderIncludes, names.size(),
                      "#include \"" + name + ".h\"\n");
        edges += static_cast<long>(names.size());
    }
    std::ofstream(directory / "config.h") << "#include <stddef.h>\n";
    return edges + 1;
}

void AnalyzeJsonExternal(benchmark::State& state) {
    const int packages = static_cast<int>(state.range(0));
    const fs::path work = fs::temp_directory_path() / ("analyze_bench_" + std::to_string(packages));
    const fs::path project = work / "project";
    const long edges = writeProject(project, packages);
    const fs::path output = work / "analysis.json";
    const std::string command = std::string("'") + HARNESS_ANALYZE + "' --external --format json '" + project.string() +
                                "' >'" + output.string() + "' 2>/dev/null";
    for (auto _ : state) {
        if (std::system(command.c_str()) != 0)
            state.SkipWithError("analyze failed");
    }
    const double items = static_cast<double>(packages + edges);
    state.counters["packages"] = packages;
    state.counters["edges"] = static_cast<double>(edges);
    state.counters["output_bytes"] = static_cast<double>(fs::file_size(output));
    state.counters["bytes_per_item"] = static_cast<double>(fs::file_size(output)) / items;
    fs::remove_all(work);
}

BENCHMARK(AnalyzeJsonExternal)
    ->Arg(1000)
    ->Arg(3000)
    ->Arg(10000)
    ->Arg(30000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
