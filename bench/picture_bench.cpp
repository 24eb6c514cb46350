// What a frame's pictures cost against the frame itself, for Tumbler and Tiles in a 640 x 480
// window (run it under xvfb-run for the software renderer):
//   Frame       one frame as the runner draws it: cleared, stepped, drawn, title, finished
//   FramePng    the same, then its pixels read back and encoded as a PNG (into memory)
//   FrameSvg    the same with the SVG recorder told of every shape, and its document written
//   FrameVideo  the same, then its pixels read back and encoded as an MP4 frame
// and VideoRun: 600 frames of Tumbler with and without an MP4 of them (arg 1 and 0), whole,
// the file written to /tmp; the video must not make the run take more than three times as
// long. Each iteration ends with glFinish, so the driver's rasterising counts.
#include <GL/freeglut.h>
#include <GL/gl.h>
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <sstream>
#include <string>

#include "app/ControlPanel.h"
#include "app/GlProjection.h"
#include "app/Shell.h"
#include "app/Snapshot.h"
#include "app/TestEntries.h"
#include "app/VideoFile.h"
#include "bench/interleaved_main.h"
#include "render/GlDriver.h"
#include "render/PngImage.h"
#include "render/SvgRecorder.h"
#include "render/WindowPixels.h"

namespace {

constexpr int k_width = 640;
constexpr int k_height = 480;

class BenchWindow : public ShellWindow {
public:
    void SetProjection(const DrawingArea& area, const ViewBounds& view) override {
        ApplyGlProjection(area, view);
    }
    int Modifiers() override { return 0; }
    void Quit(int) override {}
    void ClearFrame() override { ClearGlFrame(); }
};

// A scene in a shell of its own, run a while first so that its world is busy.
struct SceneRun {
    explicit SceneRun(const char* scene) : shell(g_testEntries, &window, k_panelWidth) {
        shell.SetStartRow(FindTestEntry(g_testEntries, scene));
        shell.Start();
        shell.Resize(k_width, k_height);
        for (int i = 0; i < 120; ++i) {
            Frame();
        }
    }
    void Frame() {
        shell.Frame();
        glFinish();
    }
    BenchWindow window;
    Shell shell;
};

SceneRun& Run(int scene) {
    static SceneRun tumbler("Tumbler");
    static SceneRun tiles("Tiles");
    return scene == 0 ? tumbler : tiles;
}

const char* SceneName(int scene) {
    return scene == 0 ? "Tumbler" : "Tiles";
}

void Frame(benchmark::State& state) {
    SceneRun& run = Run(static_cast<int>(state.range(0)));
    state.SetLabel(SceneName(static_cast<int>(state.range(0))));
    for (auto _ : state) {
        run.Frame();
    }
}

void FramePng(benchmark::State& state) {
    SceneRun& run = Run(static_cast<int>(state.range(0)));
    state.SetLabel(SceneName(static_cast<int>(state.range(0))));
    render::RgbImage image;
    size_t bytes = 0;
    for (auto _ : state) {
        run.Frame();
        render::ReadWindowPixels(k_width, k_height, &image);
        std::ostringstream png;
        std::string error;
        render::WritePng(image, png, &error);
        bytes = png.str().size();
    }
    state.counters["bytes"] = static_cast<double>(bytes);
}

void FrameSvg(benchmark::State& state) {
    SceneRun& run = Run(static_cast<int>(state.range(0)));
    state.SetLabel(SceneName(static_cast<int>(state.range(0))));
    render::SvgRecorder svg;
    size_t bytes = 0;
    for (auto _ : state) {
        svg.Begin(k_width, k_height);
        ListenToScene(run.shell.Scene(), &svg);
        run.Frame();
        ListenToScene(run.shell.Scene(), nullptr);
        std::ostringstream document;
        svg.Write(document);
        bytes = document.str().size();
    }
    state.counters["bytes"] = static_cast<double>(bytes);
}

std::string TemporaryVideoPath() {
    return "/tmp/picture_bench_" + std::to_string(getpid()) + ".mp4";
}

void FrameVideo(benchmark::State& state) {
    SceneRun& run = Run(static_cast<int>(state.range(0)));
    state.SetLabel(SceneName(static_cast<int>(state.range(0))));
    VideoFile video;
    std::string error;
    if (!video.Open(TemporaryVideoPath(), k_width, k_height, 60.0f, &error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    render::RgbImage image;
    for (auto _ : state) {
        run.Frame();
        render::ReadWindowPixels(k_width, k_height, &image);
        video.AddFrame(image, &error);
    }
    // The encoder's delayed frames and the file, outside the timing.
    video.Finish(&error);
    std::remove(TemporaryVideoPath().c_str());
}

// 600 frames of a fresh Tumbler, with or without its video, as one iteration.
void VideoRun(benchmark::State& state) {
    const bool withVideo = state.range(0) != 0;
    state.SetLabel(withVideo ? "Tumbler, 600 frames with MP4" : "Tumbler, 600 frames");
    for (auto _ : state) {
        SceneRun run("Tumbler");
        VideoFile video;
        render::RgbImage image;
        std::string error;
        if (withVideo && !video.Open(TemporaryVideoPath(), k_width, k_height, 60.0f, &error)) {
            state.SkipWithError(error.c_str());
            return;
        }
        const auto start = std::chrono::steady_clock::now();
        for (int frame = 0; frame < 600; ++frame) {
            run.Frame();
            if (withVideo) {
                render::ReadWindowPixels(k_width, k_height, &image);
                video.AddFrame(image, &error);
            }
        }
        if (withVideo) {
            video.Finish(&error);
        }
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        std::remove(TemporaryVideoPath().c_str());
    }
}

BENCHMARK(Frame)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(FramePng)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(FrameSvg)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(FrameVideo)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(VideoRun)->Arg(0)->Arg(1)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    KeepGlDriverLoaded();
    glutInit(&argc, argv);
    glutInitDisplayMode(GLUT_RGBA | GLUT_DOUBLE);
    glutInitWindowSize(k_width, k_height);
    glutCreateWindow("picture_bench");
    if (!benchsupport::InitializeInterleaved(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
