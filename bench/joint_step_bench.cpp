// Step time of jointed scenes with the physics layer's joint solve against the installed
// library's own.
//
// Bridge (revolute), Chain (revolute), Web (distance springs) and Theo Jansen's Walker
// (revolute, distance springs and a motor) are built by their scene classes; for the
// library's side every joint of the built world is given the library's own solve back.
// One benchmark iteration steps a freshly built world 300 times at 60 Hz with 8 velocity
// and 3 position iterations (the building is not timed); the time is reported per step.
// Each benchmark runs five times, the repetitions of all of them in a random order, and
// the ratios of the medians (layer / library) are printed after the runs.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bench/interleaved_main.h"
#include "bench/joint_scenes.h"

namespace {

using jointbench::k_scenes;
using jointbench::Scene;

const int k_steps = 300;

void StepScene(benchmark::State& state, const Scene& scene, bool librarySolve) {
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<Test> test(scene.create());
        b2World* world = test->World();
        if (librarySolve) {
            jointbench::RestoreLibrarySolve(world);
        }
        state.ResumeTiming();
        for (int i = 0; i < k_steps; ++i) {
            world->Step(1.0f / 60.0f, 8, 3);
        }
        benchmark::DoNotOptimize(world->GetBodyList()->GetPosition());
    }
    state.counters["per_step"] = benchmark::Counter(
        k_steps, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void RegisterAll() {
    for (const Scene& scene : k_scenes) {
        for (bool library : {false, true}) {
            const std::string name = std::string(scene.name) + (library ? "/library" : "/layer");
            benchmark::RegisterBenchmark(
                name.c_str(),
                [&scene, library](benchmark::State& s) { StepScene(s, scene, library); })
                ->Unit(benchmark::kMillisecond)
                ->Repetitions(5)
                ->ReportAggregatesOnly(true);
        }
    }
}

// The console report, with the medians kept for the ratios.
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
        std::printf("\n%-10s %16s %16s %8s\n", "scene", "layer ms/step", "library ms/step",
                    "ratio");
        for (const Scene& scene : k_scenes) {
            const std::string name = scene.name;
            auto layer = m_times.find(name + "/layer/repeats:5_median");
            auto library = m_times.find(name + "/library/repeats:5_median");
            if (layer == m_times.end() || library == m_times.end() || library->second <= 0.0) {
                continue;
            }
            std::printf("%-10s %16.4f %16.4f %8.2f\n", scene.name, layer->second / k_steps,
                        library->second / k_steps, layer->second / library->second);
        }
        std::printf("(medians of 5 runs of %d steps; target: ratio <= 1.15)\n", k_steps);
    }

private:
    std::map<std::string, double> m_times;
};

}  // namespace

int main(int argc, char** argv) {
    if (!benchsupport::InitializeInterleaved(argc, argv)) {
        return 1;
    }
    RegisterAll();
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatios();
    benchmark::Shutdown();
    return 0;
}
