// Speed of the drawer on the window's GL context, the old way against the new:
//   Direct       every call drawn as it comes, shape by shape, and text as the toolkit's
//                bitmaps, one character at a time (the drawer before batching and keeping)
//   Batched      the shapes collected into layers and drawn a few arrays at a time
//   Kept         the same shapes as an unchanging static layer: a display list drawn again
//   GlyphTexture every string of a frame as textured quads from the glyph texture, one draw
// for boxes, circles, chain segments and a bridge of planks and joints (shapes per millisecond,
// "kshapes/s") and status text (characters per millisecond, "kchars/s"), in wall-clock time.
// Whole frames of a world's batch (cleared, drawn, finished; "Picture"): drawn every frame as
// before the kept picture, still (the kept picture shown again) and changing every frame (the
// key compared, nothing kept). Each iteration ends with glFinish, so the driver's rasterising
// counts; the window is 640 x 480 on whatever display DISPLAY names (run it under xvfb-run for
// the software renderer).
#include <GL/freeglut.h>
#include <GL/gl.h>
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "render/DebugDraw.h"
#include "render/GlDriver.h"

namespace {

constexpr int k_width = 640;
constexpr int k_height = 480;

enum class Path { Direct, Batched, Kept };

void SetWorldView() {
    glViewport(0, 0, 450, k_height);  // the area left of the program's panel
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(-23.4, 23.4, -5.0, 45.0, -1.0, 1.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

// A pyramid-like heap of touching unit boxes, as the stacking scenes draw them.
void DrawBoxes(DebugDraw& draw, int count) {
    const b2Color colour(0.9f, 0.7f, 0.7f);
    for (int i = 0; i < count; ++i) {
        const float x = -20.0f + static_cast<float>(i % 40);
        const float y = 0.5f + static_cast<float>(i / 40);
        const b2Vec2 box[4] = {{x, y}, {x + 1.0f, y}, {x + 1.0f, y + 1.0f}, {x, y + 1.0f}};
        draw.DrawSolidPolygon(box, 4, colour);
    }
}

void DrawCircles(DebugDraw& draw, int count) {
    const b2Color colour(0.6f, 0.6f, 0.6f);
    for (int i = 0; i < count; ++i) {
        const b2Vec2 centre(-20.0f + 1.0f * static_cast<float>(i % 40),
                            0.5f + 1.0f * static_cast<float>(i / 40));
        draw.DrawSolidCircle(centre, 0.5f, b2Vec2(1.0f, 0.0f), colour);
    }
}

// A wavy chain of `count` segments across the view.
void DrawChain(DebugDraw& draw, int count) {
    const b2Color colour(0.5f, 0.9f, 0.5f);
    b2Vec2 previous(-22.0f, 10.0f);
    for (int i = 1; i <= count; ++i) {
        const float x = -22.0f + 44.0f * static_cast<float>(i) / static_cast<float>(count);
        const b2Vec2 next(x,
                          10.0f + 3.0f * std::sin(0.7f * x) + 0.02f * static_cast<float>(i % 50));
        draw.DrawSegment(previous, next, colour);
        previous = next;
    }
}

// A bridge of `count` planks as the jointed scenes draw it: each plank's fill over the
// outline of the one before, so that every plank takes a layer of its own, and then each
// joint's three segments, from plank to anchor to plank. A shape is a plank or a joint.
void DrawPlankChain(DebugDraw& draw, int count) {
    const b2Color plankColour(0.9f, 0.7f, 0.7f);
    const b2Color jointColour(0.5f, 0.8f, 0.8f);
    const int planks = count / 2;
    auto plankCentre = [](int i) {
        const float x = -20.0f + 1.3f * static_cast<float>(i % 30);
        return b2Vec2(x, 10.0f + 2.0f * static_cast<float>(i / 30) + 0.2f * std::sin(0.3f * x));
    };
    for (int i = 0; i < planks; ++i) {
        const b2Vec2 c = plankCentre(i);
        const b2Vec2 plank[4] = {c + b2Vec2(-0.65f, -0.125f), c + b2Vec2(0.65f, -0.125f),
                                 c + b2Vec2(0.65f, 0.125f), c + b2Vec2(-0.65f, 0.125f)};
        draw.DrawSolidPolygon(plank, 4, plankColour);
    }
    for (int i = 1; i < count - planks + 1; ++i) {
        const b2Vec2 a = plankCentre(i - 1), b = plankCentre(i);
        const b2Vec2 anchor = 0.5f * (a + b);
        draw.DrawSegment(a, anchor, jointColour);
        draw.DrawSegment(anchor, anchor, jointColour);
        draw.DrawSegment(b, anchor, jointColour);
    }
}

template <void (*DrawShapes)(DebugDraw&, int)>
void BM_Shapes(benchmark::State& state) {
    const auto path = static_cast<Path>(state.range(0));
    const int count = static_cast<int>(state.range(1));
    DebugDraw draw;
    draw.SetDirectDrawing(path == Path::Direct);
    SetWorldView();
    for (auto _ : state) {
        draw.BeginBatch();
        if (path == Path::Kept) {
            draw.BeginKeptLayer();
        }
        DrawShapes(draw, count);
        if (path == Path::Kept) {
            draw.EndKeptLayer();
        }
        draw.EndBatch();
        glFinish();
    }
    // Thousands a second: shapes per millisecond.
    state.counters["kshapes/s"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * count / 1000.0, benchmark::Counter::kIsRate);
}

// A pile of boxes on a kept static ground of boxes, as the stacking scenes draw it, one frame at a
// time. `moved` shifts the last box of the pile, which makes the frame's key differ from the
// last frame's only at its end.
void DrawPileFrame(DebugDraw& draw, bool throughClearFrame, int boxes, float moved) {
    if (throughClearFrame) {
        DebugDraw::ClearFrame();
    } else {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);  // unknown to the drawer
    }
    SetWorldView();
    const b2Color awake(0.9f, 0.7f, 0.7f);
    draw.BeginBatch();
    for (int i = 0; i < boxes; ++i) {
        const float x = -20.0f + static_cast<float>(i % 40) + (i + 1 == boxes ? moved : 0.0f);
        const float y = 1.5f + static_cast<float>(i / 40);
        const b2Vec2 box[4] = {{x, y}, {x + 1.0f, y}, {x + 1.0f, y + 1.0f}, {x, y + 1.0f}};
        draw.DrawSolidPolygon(box, 4, awake);
    }
    draw.BeginKeptLayer();
    const b2Color ground(0.5f, 0.9f, 0.5f);
    for (int i = 0; i < 40; ++i) {
        const float x = -20.0f + static_cast<float>(i);
        const b2Vec2 tile[4] = {{x, 0.0f}, {x + 1.0f, 0.0f}, {x + 1.0f, 1.0f}, {x, 1.0f}};
        draw.DrawSolidPolygon(tile, 4, ground);
    }
    draw.EndKeptLayer();
    draw.EndBatch();
    glFinish();
}

enum class PictureCase { Drawn, Still, Changing };

void BM_Picture(benchmark::State& state) {
    const auto which = static_cast<PictureCase>(state.range(0));
    const int boxes = static_cast<int>(state.range(1));
    DebugDraw::SetWindowSize(k_width, k_height);  // no picture kept by a run before
    DebugDraw draw;
    int frame = 0;
    int shown = 0;
    for (auto _ : state) {
        const float moved =
            which == PictureCase::Changing ? 0.001f * static_cast<float>(frame % 1000 + 1) : 0.0f;
        DrawPileFrame(draw, which != PictureCase::Drawn, boxes, moved);
        shown += draw.KeptPictureWasShown() ? 1 : 0;
        ++frame;
    }
    state.counters["shown"] = static_cast<double>(shown) / static_cast<double>(frame);
}

// Seven status lines and the title, as a scene with several lines prints them, each frame's
// text drawn at once at the frame's end.
void BM_Text(benchmark::State& state) {
    const bool direct = state.range(0) == 0;
    DebugDraw draw;
    draw.SetDirectDrawing(direct);
    SetWorldView();
    const char* const lines[] = {
        "Use q to fire an arrow",        "Use a/s to change the launch velocity",
        "Use m to toggle stick-in mode", "Use w to toggle arrow draw",
        "Current launch velocity: 50.0", "Number of arrows: 12",
        "Current stick-in mode: weld",
    };
    int characters = 0;
    for (const char* line : lines) {
        characters += static_cast<int>(std::string(line).size());
    }
    const char* title = "Sticky projectiles";
    characters += static_cast<int>(std::string(title).size());
    // Ten frames' text before each finish, so that the finish does not hide the drawing.
    const int frames = 10;
    for (auto _ : state) {
        for (int frame = 0; frame < frames; ++frame) {
            int y = 30;
            for (const char* line : lines) {
                draw.DrawString(5, y, "%s", line);
                y += 15;
            }
            draw.DrawString(5, 15, "%s", title);
            DebugDraw::FlushText();
        }
        glFinish();
    }
    state.counters["kchars/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * frames * characters / 1000.0,
                           benchmark::Counter::kIsRate);
}

// What every iteration costs whatever it draws: one point, then the driver's finish. The
// figures above include it once an iteration.
void BM_FinishOnly(benchmark::State& state) {
    DebugDraw draw;
    SetWorldView();
    for (auto _ : state) {
        draw.DrawPoint(b2Vec2(0.0f, 20.0f), 1.0f, b2Color(1.0f, 1.0f, 1.0f));
        glFinish();
    }
}

void ShapeArguments(benchmark::internal::Benchmark* b, int count) {
    for (const Path path : {Path::Direct, Path::Batched, Path::Kept}) {
        b->Args({static_cast<int>(path), count});
    }
    b->ArgNames({"path(0=direct,1=batched,2=kept)", "shapes"});
    b->UseRealTime();  // the driver rasterises on threads of its own
}

BENCHMARK(BM_Shapes<DrawBoxes>)->Name("Boxes")->Apply([](auto* b) { ShapeArguments(b, 400); });
BENCHMARK(BM_Shapes<DrawCircles>)->Name("Circles")->Apply([](auto* b) { ShapeArguments(b, 400); });
BENCHMARK(BM_Shapes<DrawChain>)->Name("ChainSegments")->Apply([](auto* b) {
    ShapeArguments(b, 1000);
});
BENCHMARK(BM_Shapes<DrawPlankChain>)->Name("PlankChain")->Apply([](auto* b) {
    ShapeArguments(b, 60);
});
BENCHMARK(BM_FinishOnly)->Name("FinishOnly")->UseRealTime();
BENCHMARK(BM_Picture)
    ->Name("Picture")
    ->ArgsProduct({{static_cast<int>(PictureCase::Drawn), static_cast<int>(PictureCase::Still),
                    static_cast<int>(PictureCase::Changing)},
                   {16, 64, 400}})
    ->ArgNames({"frame(0=drawn,1=still,2=changing)", "boxes"})
    ->UseRealTime();
BENCHMARK(BM_Text)
    ->Name("Text")
    ->Arg(0)
    ->Arg(1)
    ->ArgName("path(0=bitmaps,1=glyph texture)")
    ->UseRealTime();

void DisplayNothing() {}

}  // namespace

int main(int argc, char** argv) {
    KeepGlDriverLoaded();
    glutInit(&argc, argv);
    glutInitDisplayMode(GLUT_RGBA | GLUT_DOUBLE);
    glutInitWindowSize(k_width, k_height);
    glutCreateWindow("drawer_bench");
    glutDisplayFunc(DisplayNothing);
    glutHideWindow();
    glutMainLoopEvent();
    DebugDraw::SetWindowSize(k_width, k_height);
    std::printf("GL renderer: %s\n", reinterpret_cast<const char*>(glGetString(GL_RENDERER)));

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
