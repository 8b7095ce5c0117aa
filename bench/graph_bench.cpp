// The graph stage of analyze on synthetic include graphs of N files with ten
// includes each: building the graph from named includes, joining files into
// components, and each question asked of it. Every benchmark reports
// items_per_second over nodes plus edges; N = 10,000 (100,000 edges) and
// N = 100,000 (a million edges).
//
// File i ("src/dK/fI.h", fifty to a folder) includes eight files chosen among
// the 400 after it and two of a hundred external names; every 500th file also
// includes the one three before it, a cycle. So the graph is deep (chains run
// the length of it) and every node reaches a good part of the rest: reach
// counts, levels and the reduction pay their full cost.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "include_analysis/graph/GraphAlgorithms.h"
#include "include_analysis/graph/IncludeGraph.h"

namespace {

using analyze::IncludeGraph;

constexpr std::size_t kFilesPerFolder = 50;
constexpr std::size_t kTreeIncludes = 8;
constexpr std::size_t kWindow = 400;
constexpr std::size_t kExternalNames = 100;
constexpr std::size_t kCycleEvery = 500;

std::string fileName(std::size_t file) {
    return "src/d" + std::to_string(file / kFilesPerFolder) + "/f" + std::to_string(file) + ".h";
}

struct NamedGraph {
    std::vector<analyze::GraphNode> nodes;
    std::vector<analyze::Include> includes;
};

// The same graph on every run: a fixed linear congruential sequence.
NamedGraph syntheticGraph(std::size_t files) {
    std::uint64_t state = 12345;
    const auto next = [&state]() {
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        return static_cast<std::size_t>(state >> 33U);
    };
    NamedGraph graph;
    for (std::size_t file = 0; file < files; ++file) {
        const std::string name = fileName(file);
        graph.nodes.push_back({name, analyze::NodeKind::file, {name}});
        for (std::size_t include = 0; include < kTreeIncludes && file + 1 < files; ++include) {
            const std::size_t target = file + 1 + next() % std::min(kWindow, files - file - 1);
            graph.includes.push_back({name, fileName(target), {name, include + 1, false}});
        }
        for (std::size_t include = 0; include < 2; ++include)
            graph.includes.push_back(
                {name, "ext" + std::to_string(next() % kExternalNames) + ".h", {name, 20 + include, false}});
        if (file % kCycleEvery == kCycleEvery - 1)
            graph.includes.push_back({name, fileName(file - 3), {name, 30, false}});
    }
    return graph;
}

const IncludeGraph& graphOf(std::size_t files) {
    static std::size_t builtFor = 0;
    static IncludeGraph graph;
    if (builtFor != files) {
        NamedGraph named = syntheticGraph(files);
        graph = IncludeGraph(std::move(named.nodes), std::move(named.includes));
        builtFor = files;
    }
    return graph;
}

void countItems(benchmark::State& state, const IncludeGraph& graph) {
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(graph.size() + graph.edges().size()));
    state.counters["nodes"] = static_cast<double>(graph.size());
    state.counters["edges"] = static_cast<double>(graph.edges().size());
}

void Build(benchmark::State& state) {
    const NamedGraph named = syntheticGraph(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        NamedGraph copy = named;
        state.ResumeTiming();
        benchmark::DoNotOptimize(IncludeGraph(std::move(copy.nodes), std::move(copy.includes)));
    }
    countItems(state, graphOf(static_cast<std::size_t>(state.range(0))));
}

template <typename Question>
void ask(benchmark::State& state, Question question) {
    const IncludeGraph& graph = graphOf(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(question(graph));
    countItems(state, graph);
}

void Components(benchmark::State& state) {
    ask(state, [](const IncludeGraph& graph) { return analyze::aggregate(graph, analyze::Granularity::component); });
}

void Cycles(benchmark::State& state) {
    ask(state, [](const IncludeGraph& graph) { return analyze::stronglyConnectedComponents(graph); });
}

// What --affected-by asks: everything that reaches the last ten files.
void Affected(benchmark::State& state) {
    ask(state, [](const IncludeGraph& graph) {
        analyze::Nodes changed;
        for (analyze::NodeId node = graph.size() - 10; node < graph.size(); ++node)
            changed.push_back(node);
        return analyze::reaching(graph, changed);
    });
}

void ReachCounts(benchmark::State& state) {
    ask(state, [](const IncludeGraph& graph) { return analyze::reachCounts(graph); });
}

void Levels(benchmark::State& state) {
    ask(state, [](const IncludeGraph& graph) { return analyze::levelize(graph); });
}

void Reduction(benchmark::State& state) {
    ask(state, [](const IncludeGraph& graph) { return analyze::transitiveReduction(graph); });
}

constexpr std::int64_t kSmall = 10000;
constexpr std::int64_t kLarge = 100000;

BENCHMARK(Build)->Arg(kSmall)->Arg(kLarge)->Unit(benchmark::kMillisecond);
BENCHMARK(Components)->Arg(kSmall)->Arg(kLarge)->Unit(benchmark::kMillisecond);
BENCHMARK(Cycles)->Arg(kSmall)->Arg(kLarge)->Unit(benchmark::kMillisecond);
BENCHMARK(Affected)->Arg(kSmall)->Arg(kLarge)->Unit(benchmark::kMillisecond);
BENCHMARK(ReachCounts)->Arg(kSmall)->Arg(kLarge)->Unit(benchmark::kMillisecond);
BENCHMARK(Levels)->Arg(kSmall)->Arg(kLarge)->Unit(benchmark::kMillisecond);
BENCHMARK(Reduction)->Arg(kSmall)->Arg(kLarge)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
