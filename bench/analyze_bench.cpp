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

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "include_analysis/scan/IncludeDirectives.h"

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

// A source tree for `analyze --tree`: N files, half headers, a hundred to a
// folder, each with 10 includes: two angled system names found nowhere and
// eight quoted headers picked at random across the tree, found through -I
// the root (so the headers form one large cycle, as in a tangled code base).
void writeTree(const fs::path& root, int files) {
    fs::remove_all(root);
    const int folders = std::max(1, files / 100);
    std::uint64_t random = 1;
    const auto nextHeader = [&] {
        random = random * 6364136223846793005U + 1442695040888963407U;
        return static_cast<int>((random >> 33U) % static_cast<std::uint64_t>((files + 1) / 2)) * 2;
    };
    const auto folderOf = [&](int file) { return "src/d" + std::to_string(file % folders); };
    for (int file = 0; file < files; ++file) {
        const fs::path folder = root / folderOf(file);
        fs::create_directories(folder);
        std::ofstream out(folder / ("f" + std::to_string(file) + (file % 2 == 0 ? ".h" : ".cpp")));
        out << "// file " << file << "\n";
        for (int external = 0; external < 2; ++external)
            out << "#include <sys/ext" << external << ".h>\n";
        for (int include = 2; include < kIncludesPerPackage; ++include) {
            const int header = nextHeader();
            out << "#include \"" << folderOf(header) << "/f" << header << ".h\"\n";
        }
        out << "int x" << file << ";\n";
    }
}

double secondsOf(const std::string& command) {
    const auto start = std::chrono::steady_clock::now();
    if (std::system(command.c_str()) != 0)
        return -1;
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// `analyze --tree ROOT -I ROOT --format json`, the whole process, beside
// `grep -rh '#include'` over the same (page-cached) files: vsGrep is the
// ratio of the medians.
void AnalyzeTreeJson(benchmark::State& state) {
    const int files = static_cast<int>(state.range(0));
    const fs::path work = fs::temp_directory_path() / ("analyze_tree_bench_" + std::to_string(files));
    const fs::path root = work / "tree";
    writeTree(root, files);
    const fs::path output = work / "analysis.json";
    const std::string grep = "grep -rh '#include' '" + root.string() + "' >/dev/null";
    const std::string analyze = std::string("'") + HARNESS_ANALYZE + "' --tree '" + root.string() + "' -I '" +
                                root.string() + "' --format json >'" + output.string() + "' 2>/dev/null";
    constexpr int kGrepRuns = 5;
    std::vector<double> grepSeconds;
    grepSeconds.reserve(kGrepRuns);
    for (int run = 0; run < kGrepRuns; ++run)
        grepSeconds.push_back(secondsOf(grep));
    std::vector<double> analyzeSeconds;
    for (auto _ : state) {
        const double seconds = secondsOf(analyze);
        if (seconds < 0)
            state.SkipWithError("analyze failed");
        analyzeSeconds.push_back(seconds);
    }
    state.counters["files"] = files;
    state.counters["grep_ms"] = median(grepSeconds) * 1000;
    state.counters["vsGrep"] = median(analyzeSeconds) / median(grepSeconds);
    state.counters["output_bytes"] = static_cast<double>(fs::file_size(output));
    fs::remove_all(work);
}

BENCHMARK(AnalyzeTreeJson)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();

// The directive scan of a file of N lines, each an include whose name is
// never closed (`#include <x`): each line's name ends at its own line end, so
// the lines scanned a second (items_per_second) stay flat from 10,000 to 40,000 lines.
void ScanOpenIncludes(benchmark::State& state) {
    const auto lines = static_cast<std::size_t>(state.range(0));
    std::string text;
    for (std::size_t line = 0; line < lines; ++line)
        text += "#include <x" + std::to_string(line) + "\n";
    std::size_t directives = 0;
    for (auto _ : state) {
        directives = analyze::scanIncludeDirectives(text).size();
        benchmark::DoNotOptimize(directives);
    }
    if (directives != lines)
        state.SkipWithError("a directive went unseen");
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

BENCHMARK(ScanOpenIncludes)->Arg(10000)->Arg(20000)->Arg(40000)->Unit(benchmark::kMicrosecond);

// A tree whose one source file is compiled with N distinct -I folders
// (inc/d0 ... inc/dN-1, the header it includes in the last), written to
// its compile database.
void writeFolderTree(const fs::path& root, int folders) {
    fs::remove_all(root);
    fs::create_directories(root / "src");
    std::ofstream(root / "src" / "a.cpp") << "#include <x.h>\n#include \"a.h\"\n";
    std::ofstream database(root / "compile_commands.json");
    database << "[{\"directory\": \"" << root.generic_string()
             << "\", \"file\": \"src/a.cpp\", \"arguments\": [\"g++\"";
    for (int folder = 0; folder < folders; ++folder) {
        fs::create_directories(root / "inc" / ("d" + std::to_string(folder)));
        database << ", \"-Iinc/d" << folder << "\"";
    }
    database << ", \"-c\", \"src/a.cpp\"]}]\n";
    std::ofstream(root / "inc" / ("d" + std::to_string(folders - 1)) / "x.h") << "";
}

// `analyze --tree ROOT --compile-commands ROOT --format json` with N
// distinct -I folders in the one entry: the time should grow with N, not
// its square. vsCommandLine is the ratio to the same folders given to
// analyze as -I options.
void AnalyzeTreeManySearchFolders(benchmark::State& state) {
    const int folders = static_cast<int>(state.range(0));
    const fs::path work = fs::temp_directory_path() / ("analyze_folders_bench_" + std::to_string(folders));
    const fs::path root = work / "tree";
    writeFolderTree(root, folders);
    const std::string program = std::string("'") + HARNESS_ANALYZE + "' --tree '" + root.string() + "'";
    const std::string output = " --format json >'" + (work / "analysis.json").string() + "' 2>/dev/null";
    const std::string database = program + " --compile-commands '" + root.string() + "'" + output;
    // In a file, which the shell splits: one string to it could not hold
    // them all.
    const fs::path options = work / "options";
    {
        std::ofstream out(options);
        for (int folder = 0; folder < folders; ++folder)
            out << " -I" << (root / "inc" / ("d" + std::to_string(folder))).string();
    }
    const std::string commandLine = program + " $(cat '" + options.string() + "')" + output;
    const double commandLineSeconds = secondsOf(commandLine);
    std::vector<double> databaseSeconds;
    for (auto _ : state) {
        const double seconds = secondsOf(database);
        if (seconds < 0 || commandLineSeconds < 0)
            state.SkipWithError("analyze failed");
        databaseSeconds.push_back(seconds);
    }
    state.counters["folders"] = folders;
    state.counters["vsCommandLine"] = median(databaseSeconds) / commandLineSeconds;
    fs::remove_all(work);
}

BENCHMARK(AnalyzeTreeManySearchFolders)
    ->Arg(2000)
    ->Arg(10000)
    ->Arg(20000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// A tree of folders nested N deep (d/d/d/...), a header in the deepest: made
// one step at a time from the folder before, since the whole path would be
// longer than the system lets one call name.
void writeNestedTree(const fs::path& root, int depth) {
    fs::remove_all(root);
    fs::create_directories(root);
    const fs::path start = fs::current_path();
    fs::current_path(root);
    for (int level = 0; level < depth; ++level) {
        fs::create_directory("d");
        fs::current_path("d");
    }
    std::ofstream("x.h") << "#include \"y.h\"\n";
    fs::current_path(start);
}

// `analyze --tree ROOT --format json` over folders nested N deep: the walk
// asks the system about each folder once (a canonical path for each took
// about N² readlink calls: 9 s at 1,000, over a minute at 2,000). What is
// left of N² is the system's own walk of each long path it is given:
// about 20, 60 and 230 ms for 500, 1,000 and 2,000.
void AnalyzeTreeDeepFolders(benchmark::State& state) {
    const int depth = static_cast<int>(state.range(0));
    const fs::path work = fs::temp_directory_path() / ("analyze_deep_bench_" + std::to_string(depth));
    const fs::path root = work / "tree";
    writeNestedTree(root, depth);
    const std::string command = std::string("'") + HARNESS_ANALYZE + "' --tree '" + root.string() +
                                "' --format json >'" + (work / "analysis.json").string() + "' 2>/dev/null";
    for (auto _ : state) {
        if (secondsOf(command) < 0)
            state.SkipWithError("analyze failed");
    }
    state.counters["depth"] = depth;
    fs::remove_all(work);
}

BENCHMARK(AnalyzeTreeDeepFolders)->Arg(500)->Arg(1000)->Arg(2000)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
