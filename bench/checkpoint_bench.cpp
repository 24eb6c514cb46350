// Checkpoints of a running scene in a region: taking one and restoring it in Tumbler at frame
// 3000 (time and bytes), and what the region costs a plain run: 3000 frames of Tumbler with
// the region active and without. Headless: the scene's drawing is discarded, as in a replay.
#include <benchmark/benchmark.h>

#include <memory>

#include "app/TestEntries.h"
#include "framework/SceneCheckpoint.h"
#include "framework/Test.h"
#include "physics/region.h"

namespace {

constexpr int k_frames = 3000;

Test* CreateTumbler() {
    return g_testEntries[FindTestEntry(g_testEntries, "Tumbler")].create().release();
}

void Run(Test* scene, int frames) {
    Settings settings;
    scene->DiscardDrawing(true);
    for (int frame = 0; frame < frames; ++frame) {
        scene->StepFrame(&settings);
    }
}

// Tumbler built and run to frame 3000 in a region of its own.
struct TumblerInRegion {
    TumblerInRegion() {
        physics::ActiveRegion active(&region);
        scene = CreateTumbler();
        Run(scene, k_frames);
    }
    ~TumblerInRegion() { delete scene; }
    physics::Region region;
    Test* scene = nullptr;
};

void TumblerCheckpoint(benchmark::State& state) {
    TumblerInRegion tumbler;
    SceneCheckpoint checkpoint;
    for (auto _ : state) {
        checkpoint.Take(tumbler.region);
        benchmark::ClobberMemory();
    }
    state.counters["bytes"] = static_cast<double>(checkpoint.Bytes());
    state.counters["liveBytes"] = static_cast<double>(tumbler.region.LiveBytes());
    state.counters["bodies"] = tumbler.scene->World()->GetBodyCount();
}

void TumblerRestore(benchmark::State& state) {
    TumblerInRegion tumbler;
    SceneCheckpoint checkpoint;
    checkpoint.Take(tumbler.region);
    for (auto _ : state) {
        checkpoint.Restore(&tumbler.region);
        benchmark::ClobberMemory();
    }
    state.counters["bytes"] = static_cast<double>(checkpoint.Bytes());
}

void TumblerRunPlain(benchmark::State& state) {
    for (auto _ : state) {
        std::unique_ptr<Test> scene(CreateTumbler());
        Run(scene.get(), k_frames);
    }
}

void TumblerRunInRegion(benchmark::State& state) {
    for (auto _ : state) {
        physics::Region region;
        physics::ActiveRegion active(&region);
        std::unique_ptr<Test> scene(CreateTumbler());
        Run(scene.get(), k_frames);
    }
}

}  // namespace

BENCHMARK(TumblerCheckpoint)->Unit(benchmark::kMicrosecond);
BENCHMARK(TumblerRestore)->Unit(benchmark::kMicrosecond);
BENCHMARK(TumblerRunPlain)->Unit(benchmark::kMillisecond)->Iterations(3)->Repetitions(2);
BENCHMARK(TumblerRunInRegion)->Unit(benchmark::kMillisecond)->Iterations(3)->Repetitions(2);

BENCHMARK_MAIN();
