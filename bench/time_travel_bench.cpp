// Cost of going back in time: a scene run for some frames, then taken 600 frames back, which
// builds it anew and replays its steps from the start to the frame gone back to. In the
// heaviest scenes: Tumbler once its 800 boxes are all in (run to frame 1400, back to 800) and
// Add Pair Stress Test (run to 1200, back to 600). Wall-clock milliseconds for one going
// back, on a 640 x 480 window of whatever display DISPLAY names (run it under xvfb-run for the
// software renderer, as the program is run there).
#include <GL/freeglut.h>
#include <benchmark/benchmark.h>

#include <cstdio>

#include "app/ControlPanel.h"
#include "app/GlProjection.h"
#include "app/Shell.h"
#include "app/TestEntries.h"
#include "app/TimeControls.h"
#include "render/GlDriver.h"

namespace {

class BenchWindow : public ShellWindow {
public:
    void SetProjection(const DrawingArea& area, const ViewBounds& view) override {
        ApplyGlProjection(area, view);
    }
    int Modifiers() override { return 0; }
    void Quit(int) override {}
};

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
    TimeControls time(&shell);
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

BENCHMARK_CAPTURE(GoBack600, Tumbler, "Tumbler", 1400)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK_CAPTURE(GoBack600, AddPair, "Add Pair Stress Test", 1200)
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
