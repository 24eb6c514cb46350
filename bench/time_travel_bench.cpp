// Going back in time. GoBack600: without checkpoints, a scene run for some frames and taken 600
// frames back, which builds it anew and replays its steps from the start (Tumbler with its 800
// boxes all in, run to 1400; Add Pair Stress Test, run to 1200). Then along a checkpointed time
// line in Tumbler, the heaviest scene: the shell and its time controls as the program runs
// them, headless (the scene's drawing discarded, as on the way of a replay). One run of
// 36,000 steps (ten minutes at 60 Hz) is measured as it passes 3,000, 18,000 and 36,000 steps:
//   Back/D/at:F      one move D steps back from step F (restore and replay), and forward
//                    again untimed;
//   Steps120/at:F    120 live steps there, what a move may cost besides its restore;
//   Drag/at:36000    a drag of the slider across the whole run: the move to each of 36 places
//                    from the newest to 0, the slowest of them is the counter "slowest_ms";
//   Memory/at:F      what the checkpoints hold there (counters), against the budget;
// and then Plain/checkpoints:N, 3,000 frames from the start with and without checkpoints.
// Wall-clock milliseconds; run under xvfb-run (the drawer wants a GL context).
#include <GL/freeglut.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>

#include "app/ControlPanel.h"
#include "app/GlProjection.h"
#include "app/Shell.h"
#include "app/TestEntries.h"
#include "app/TimeControls.h"
#include "render/GlDriver.h"
#include "session/EventDelivery.h"

namespace {

class BenchWindow : public ShellWindow {
public:
    void SetProjection(const DrawingArea& area, const ViewBounds& view) override {
        ApplyGlProjection(area, view);
    }
    int Modifiers() override { return 0; }
    void Quit(int) override {}
};

using Clock = std::chrono::steady_clock;

double MillisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Tumbler in a shell with time controls, run on as the benchmarks ask.
struct TumblerRun {
    explicit TumblerRun(size_t checkpointBytes) : shell(g_testEntries, &window, k_panelWidth) {
        shell.SetStartRow(FindTestEntry(g_testEntries, "Tumbler"));
        shell.Start();
        shell.Resize(640, 480);
        time = std::make_unique<TimeControls>(&shell, checkpointBytes);
    }

    void Frames(int count) {
        for (int frame = 0; frame < count; ++frame) {
            shell.Scene()->DiscardDrawing(true);
            time->Frame();
        }
    }

    // Steps on to `step`, after a move first going on from the newest place.
    void RunTo(int step) {
        if (time->Held()) {
            time->GoTo(time->NewestStep());
            const session::ScriptEvent goOn = session::PauseEvent(0);
            time->Record(goOn);
            session::DeliverScriptEvent(goOn, shell);
        }
        Frames(step - time->NewestStep());
    }

    // The move to `step`, timed.
    double MoveTo(int step) {
        const auto start = Clock::now();
        time->GoTo(step);
        return MillisecondsSince(start);
    }

    BenchWindow window;
    Shell shell;
    std::unique_ptr<TimeControls> time;
};

TumblerRun& LongRun() {
    static TumblerRun run(CheckpointStore::k_defaultBudgetBytes);
    return run;
}

void Back(benchmark::State& state) {
    const int at = static_cast<int>(state.range(0));
    const int distance = static_cast<int>(state.range(1));
    TumblerRun& run = LongRun();
    run.RunTo(at);
    for (auto _ : state) {
        state.SetIterationTime(run.MoveTo(at - distance) / 1000.0);
        run.time->GoTo(at);
    }
}

void Steps120(benchmark::State& state) {
    TumblerRun& run = LongRun();
    run.RunTo(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        const auto start = Clock::now();
        run.Frames(120);
        state.SetIterationTime(MillisecondsSince(start) / 1000.0);
    }
}

constexpr int k_dragStops = 36;  // one a thousand steps

void Drag(benchmark::State& state) {
    TumblerRun& run = LongRun();
    const int newest = static_cast<int>(state.range(0));
    run.RunTo(newest);
    double slowest = 0.0;
    for (auto _ : state) {
        double total = 0.0;
        for (int stop = k_dragStops - 1; stop >= 0; --stop) {
            const double ms = run.MoveTo(newest * stop / k_dragStops);
            slowest = std::max(slowest, ms);
            total += ms;
        }
        state.SetIterationTime(total / k_dragStops / 1000.0);
        run.time->GoTo(newest);
    }
    state.counters["slowest_ms"] = slowest;
}

void Memory(benchmark::State& state) {
    TumblerRun& run = LongRun();
    run.RunTo(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        benchmark::DoNotOptimize(run.time->Checkpoints().Bytes());
    }
    const CheckpointStore& store = run.time->Checkpoints();
    state.counters["checkpoint_MB"] = static_cast<double>(store.Bytes()) / (1 << 20);
    state.counters["budget_MB"] = static_cast<double>(CheckpointStore::k_defaultBudgetBytes >> 20);
    state.counters["checkpoints"] = static_cast<double>(store.Count());
    int widest = 0;
    for (size_t i = 1; i < store.Count(); ++i) {
        widest = std::max(widest, store.CallsOf(i) - store.CallsOf(i - 1));
    }
    state.counters["widest_gap"] = widest;
}

void Plain(benchmark::State& state) {
    const size_t budget = state.range(0) != 0 ? CheckpointStore::k_defaultBudgetBytes : 0;
    for (auto _ : state) {
        TumblerRun run(budget);
        const auto start = Clock::now();
        run.Frames(3000);
        state.SetIterationTime(MillisecondsSince(start) / 1000.0);
    }
}

void GoBack600(benchmark::State& state, const char* scene, int framesRun) {
    BenchWindow window;
    Shell shell(g_testEntries, &window, k_panelWidth);
    const int row = FindTestEntry(g_testEntries, scene);
    shell.SetStartRow(row);
    if (row < 0 || !shell.Start()) {
        state.SkipWithError("no such scene");
        return;
    }
    shell.Resize(640, 480);
    TimeControls time(&shell, 0);  // no checkpoints: every move replays from the start
    for (int frame = 0; frame < framesRun; ++frame) {
        time.Frame();
    }
    const int target = framesRun - 600;
    for (auto _ : state) {
        time.GoTo(target);
        glFinish();
    }
    state.counters["steps"] = target;
    state.counters["bodies"] = shell.Scene()->World()->GetBodyCount();
}

}  // namespace

// Without checkpoints, as before them: 600 steps back in the heaviest scenes.
BENCHMARK_CAPTURE(GoBack600, Tumbler, "Tumbler", 1400)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK_CAPTURE(GoBack600, AddPair, "Add Pair Stress Test", 1200)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

// In this order: the long run only goes on.
BENCHMARK(Back)
    ->Name("Back/at:3000")
    ->ArgsProduct({{3000}, {1, 60, 600}})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);
BENCHMARK(Steps120)->Arg(3000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(Memory)->Arg(3000)->Iterations(1);
BENCHMARK(Back)
    ->Name("Back/at:18000")
    ->ArgsProduct({{18000}, {1, 60, 600}})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);
BENCHMARK(Steps120)->Arg(18000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(Memory)->Arg(18000)->Iterations(1);
BENCHMARK(Back)
    ->Name("Back/at:36000")
    ->ArgsProduct({{36000}, {1, 60, 600}})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);
BENCHMARK(Steps120)->Arg(36000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(Memory)->Arg(36000)->Iterations(1);
BENCHMARK(Drag)->Arg(36000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(Plain)
    ->ArgName("checkpoints")
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

int main(int argc, char** argv) {
    KeepGlDriverLoaded();
    glutInit(&argc, argv);
    glutInitDisplayMode(GLUT_RGBA | GLUT_DOUBLE);
    glutInitWindowSize(640, 480);
    glutCreateWindow("time_travel_bench");
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
