// Speed of the JSON world serializer against JsonCpp's own work on the same documents.
//
// Worlds of 1,000, 10,000 and 100,000 bodies with fixtures of every shape kind and joints of
// every kind, in both float modes:
//   Write          Veldrin::writeToString of the world
//   StyledWrite    JsonCpp's styled writer on the same value tree, already built
//   Read           Veldrin::readFromString of the document, and deleting the world
//   ParseAndBuild  JsonCpp parsing the same text, plus building the same world directly
//                  through the library, and deleting both: the tree first, then the world,
//                  in the order a reader's caller frees them
// Each benchmark runs five times, the repetitions of all of them in a random order, and
// reports the median time per body; after the runs, the ratios of the medians Write /
// StyledWrite and Read / ParseAndBuild are printed for every size and mode. For figures the
// machine's load does not move, bench/serializer_count counts instructions under callgrind.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "bench/interleaved_main.h"
#include "worlds/sample_worlds.h"
#include "serialization/Veldrin.h"

namespace {

using sample_worlds::WorldPtr;

const int k_bodiesPerGroup = 10;

b2World* CachedWorld(int bodies) {
    static std::map<int, WorldPtr> worlds;
    WorldPtr& world = worlds[bodies];
    if (!world) {
        world = sample_worlds::BuildEveryKindWorld(bodies / k_bodiesPerGroup);
    }
    return world.get();
}

const std::string& CachedText(int bodies, bool readable) {
    static std::map<std::pair<int, bool>, std::string> texts;
    std::string& text = texts[{bodies, readable}];
    if (text.empty()) {
        text = Veldrin(readable).writeToString(CachedWorld(bodies));
    }
    return text;
}

const Json::Value& CachedTree(int bodies, bool readable) {
    static std::map<std::pair<int, bool>, Json::Value> trees;
    auto found = trees.find({bodies, readable});
    if (found == trees.end()) {
        found = trees
                    .emplace(std::make_pair(bodies, readable),
                             Veldrin(readable).b2j(CachedWorld(bodies)))
                    .first;
    }
    return found->second;
}

// The reader's notes on world settings go nowhere while timing.
class QuietOutput {
public:
    QuietOutput() : m_saved(std::cout.rdbuf(m_sink.rdbuf())) {}
    ~QuietOutput() { std::cout.rdbuf(m_saved); }

private:
    std::ostringstream m_sink;
    std::streambuf* m_saved;
};

void SetPerBody(benchmark::State& state, int bodies) {
    state.counters["per_body"] = benchmark::Counter(
        bodies, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void Write(benchmark::State& state) {
    int bodies = static_cast<int>(state.range(0));
    bool readable = state.range(1) != 0;
    b2World* world = CachedWorld(bodies);
    Veldrin veldrin(readable);
    for (auto _ : state) {
        std::string text = veldrin.writeToString(world);
        benchmark::DoNotOptimize(text.data());
    }
    SetPerBody(state, bodies);
}

void StyledWrite(benchmark::State& state) {
    int bodies = static_cast<int>(state.range(0));
    const Json::Value& tree = CachedTree(bodies, state.range(1) != 0);
    for (auto _ : state) {
        Json::StyledWriter writer;
        std::string text = writer.write(tree);
        benchmark::DoNotOptimize(text.data());
    }
    SetPerBody(state, bodies);
}

void Read(benchmark::State& state) {
    int bodies = static_cast<int>(state.range(0));
    const std::string& text = CachedText(bodies, state.range(1) != 0);
    Veldrin veldrin(true);
    QuietOutput quiet;
    for (auto _ : state) {
        b2World* world = veldrin.readFromString(text);
        if (world == nullptr || world->GetBodyCount() != bodies) {
            state.SkipWithError("the document did not read back");
        }
        delete world;
    }
    SetPerBody(state, bodies);
}

void ParseAndBuild(benchmark::State& state) {
    int bodies = static_cast<int>(state.range(0));
    const std::string& text = CachedText(bodies, state.range(1) != 0);
    for (auto _ : state) {
        WorldPtr world;
        {
            Json::Value root;
            Json::Reader reader;
            bool parsed = reader.parse(text, root);
            benchmark::DoNotOptimize(parsed);
            world = sample_worlds::BuildEveryKindWorld(bodies / k_bodiesPerGroup);
            benchmark::DoNotOptimize(world.get());
        }
        // The tree goes first and the world after it, as they go for a reader's caller: the
        // order decides how much of the freed tree the allocator merges while the world goes.
    }
    SetPerBody(state, bodies);
}

void Sizes(benchmark::internal::Benchmark* b) {
    for (int bodies : {1000, 10000, 100000}) {
        for (int readable : {1, 0}) {
            b->Args({bodies, readable});
        }
    }
    b->ArgNames({"bodies", "readable"})->Unit(benchmark::kMillisecond);
    b->Repetitions(5)->ReportAggregatesOnly(true);
}

BENCHMARK(Write)->Apply(Sizes);
BENCHMARK(StyledWrite)->Apply(Sizes);
BENCHMARK(Read)->Apply(Sizes);
BENCHMARK(ParseAndBuild)->Apply(Sizes);

// The console report, with the times kept for the ratios.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (!run.error_occurred) {
                m_times[run.benchmark_name()] = run.GetAdjustedRealTime();
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }

    void PrintRatios() const {
        std::printf("\n%-34s %14s %14s\n", "size and mode", "write ratio", "read ratio");
        for (int bodies : {1000, 10000, 100000}) {
            for (int readable : {1, 0}) {
                std::string args =
                    "/bodies:" + std::to_string(bodies) + "/readable:" + std::to_string(readable);
                std::printf("%-34s %14s %14s\n", args.c_str() + 1,
                            Ratio("Write" + args, "StyledWrite" + args).c_str(),
                            Ratio("Read" + args, "ParseAndBuild" + args).c_str());
            }
        }
        std::printf("(medians of 5 runs; targets: write ratio <= 1.3, read ratio <= 1.2)\n");
    }

private:
    std::string Ratio(const std::string& ours, const std::string& theirs) const {
        auto a = m_times.find(ours + "/repeats:5_median");
        auto b = m_times.find(theirs + "/repeats:5_median");
        if (a == m_times.end() || b == m_times.end()) {
            a = m_times.find(ours);
            b = m_times.find(theirs);
        }
        if (a == m_times.end() || b == m_times.end() || b->second <= 0.0) {
            return "-";
        }
        char text[32];
        std::snprintf(text, sizeof text, "%.2f", a->second / b->second);
        return text;
    }

    std::map<std::string, double> m_times;
};

}  // namespace

int main(int argc, char** argv) {
    if (!benchsupport::InitializeInterleaved(argc, argv)) {
        return 1;
    }
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatios();
    benchmark::Shutdown();
    return 0;
}
