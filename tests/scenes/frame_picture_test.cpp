// Whole frames of scenes, text, kept static layer and kept picture included: a frame drawn by
// the program's drawer (batched, kept, text from the glyph texture, a still world's picture
// shown again) has the pixels of the same frame drawn directly, shape by shape and string by
// string through the toolkit's bitmap font.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "render/DebugDraw.h"
#include "scenes/collision/CharacterCollision.h"
#include "scenes/queries/ConvexHull.h"
#include "scenes/queries/DynamicTreeTest.h"
#include "scenes/stacking/BodyTypes.h"
#include "scenes/stacking/Pyramid.h"
#include "scenes/stacking/Tiles.h"
#include "scenes/tutorial/StickyProjectiles.h"
#include "scenes/tutorial/Trajectories.h"
#include "tests/support/gl_context.h"

namespace {

constexpr int k_width = 640;
constexpr int k_height = 480;

// The view of a frame: the window the text is placed in, the drawing area left of the panel
// and the world it shows.
struct View {
    int windowWidth = k_width;
    int areaWidth = 450;
    float centerX = 0.0f;
    float centerY = 20.0f;
    float halfHeight = 25.0f;
};

// One frame as the shell draws it: the buffer cleared, the view onto the drawing area, the
// scene's step with its text, the title; the whole window read back.
std::vector<unsigned char> DrawFrame(Test* scene, Settings* settings, const View& view,
                                     const char* title) {
    glViewport(0, 0, k_width, k_height);
    testsupport::ClearWindow();
    DebugDraw::ClearFrame();
    glViewport(0, 0, view.areaWidth, k_height);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    const float halfWidth = view.halfHeight * static_cast<float>(view.areaWidth) / k_height;
    glOrtho(view.centerX - halfWidth, view.centerX + halfWidth, view.centerY - view.halfHeight,
            view.centerY + view.halfHeight, -1.0, 1.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    scene->StepFrame(settings);
    scene->DrawTitle(5, 15, title);
    return testsupport::WindowPixels();
}

void SetDirect(Test* scene, bool direct) {
    scene->Drawer().SetDirectDrawing(direct);
    scene->WorldDraw()->SetDirectDrawing(direct);
}

struct FrameCase {
    const char* name;
    Test* (*create)();
    int frames;                       // run before the pictures
    void (*input)(Test*, int frame);  // keys and the like during those frames
    void (*change)(Test*);            // after them, before the pictures
};

void PrintTo(const FrameCase& c, std::ostream* os) {
    *os << c.name;
}

void NoInput(Test*, int) {}
void NoChange(Test*) {}

class FramePictureTest : public ::testing::TestWithParam<FrameCase> {
protected:
    void SetUp() override {
        DebugDraw::SetWindowSize(k_width, k_height);
        scene.reset(GetParam().create());
        for (int frame = 1; frame <= GetParam().frames; ++frame) {
            GetParam().input(scene.get(), frame);
            Frame();
        }
        GetParam().change(scene.get());
        settings.pause = 1;  // the pictures show one world
    }

    void TearDown() override {
        SetDirect(scene.get(), false);
        glFinish();
    }

    std::vector<unsigned char> Frame() {
        View view;
        view.centerX = settings.viewCenter.x;
        view.centerY = settings.viewCenter.y;
        return DrawFrame(scene.get(), &settings, view, GetParam().name);
    }

    std::vector<unsigned char> DirectFrame() {
        SetDirect(scene.get(), true);
        std::vector<unsigned char> pixels = Frame();
        SetDirect(scene.get(), false);
        return pixels;
    }

    std::unique_ptr<::Test> scene;
    Settings settings;
};

::testing::AssertionResult SamePicture(const std::vector<unsigned char>& expected,
                                       const std::vector<unsigned char>& actual) {
    int differing = 0, drawn = 0, first = -1;
    for (size_t i = 0; i < expected.size(); i += 3) {
        const bool same = expected[i] == actual[i] && expected[i + 1] == actual[i + 1] &&
                          expected[i + 2] == actual[i + 2];
        if (!same && differing++ == 0) {
            first = static_cast<int>(i / 3);
        }
        drawn += expected[i] + expected[i + 1] + expected[i + 2] > 0 ? 1 : 0;
    }
    if (drawn < 1000) {
        return ::testing::AssertionFailure() << "only " << drawn << " pixels drawn";
    }
    if (differing > 0) {
        return ::testing::AssertionFailure() << differing << " pixels differ, the first at ("
                                             << first % k_width << ", " << first / k_width << ")";
    }
    return ::testing::AssertionSuccess();
}

TEST_P(FramePictureTest, GivesThePixelsOfDrawingEachCallAsItComes) {
    // The kept layer as the frames before left it, then compiled anew after direct drawing
    // (whose frame does not keep it), then reused.
    const std::vector<unsigned char> kept = Frame();
    const std::vector<unsigned char> direct = DirectFrame();
    EXPECT_TRUE(SamePicture(direct, kept));
    EXPECT_TRUE(SamePicture(direct, Frame()));
    EXPECT_TRUE(SamePicture(direct, Frame()));
}

void Press(Test* scene, int frame, int at, unsigned char key) {
    if (frame == at) {
        scene->Keyboard(key);
    }
}

const FrameCase k_frames[] = {
    {"Tiles", Tiles::Create, 60, NoInput, NoChange},
    {"Pyramid", Pyramid::Create, 60, NoInput, NoChange},
    // Arrows in flight and stuck, drawn as the line graphic; then as filled diamonds.
    {"StickyProjectiles", zentar_StickyProjectiles::Create, 90,
     [](Test* s, int frame) {
         Press(s, frame, 5, 'q');
         Press(s, frame, 30, 'q');
         Press(s, frame, 70, 'q');
     },
     NoChange},
    {"StickyProjectilesDiamonds", zentar_StickyProjectiles::Create, 40,
     [](Test* s, int frame) {
         Press(s, frame, 5, 'q');
         Press(s, frame, 20, 'w');
     },
     [](Test* s) { s->Keyboard('w'); }},
    {"CharacterCollision", CharacterCollision::Create, 60, NoInput, NoChange},
    {"Trajectories", zentar_Trajectories::Create, 30, NoInput, NoChange},
    {"ConvexHull", ConvexHull::Create, 5, NoInput, NoChange},
    // The platform switched to kinematic and moving, then made static again in its place.
    {"BodyTypesKinematicThenStatic", BodyTypes::Create, 60,
     [](Test* s, int frame) { Press(s, frame, 10, 'k'); }, [](Test* s) { s->Keyboard('s'); }},
    // The ground, the kept layer, moved under the scene after its list was compiled.
    {"PyramidGroundMoved", Pyramid::Create, 30, NoInput,
     [](Test* s) { s->GroundBody()->SetTransform(b2Vec2(0.5f, -0.25f), 0.02f); }},
};

INSTANTIATE_TEST_SUITE_P(Scenes, FramePictureTest, ::testing::ValuesIn(k_frames),
                         [](const ::testing::TestParamInfo<FrameCase>& info) {
                             return std::string(info.param.name);
                         });

// Runs of frames, each frame drawn through the program's drawer and then once more directly,
// after a step of no time, which moves nothing: the two have the same pixels, whether the
// kept picture was shown, kept anew or bypassed.

// A number the run sets before each frame, which the scenes below print as a status line.
int g_statusNumber = 0;

class PyramidNumberedUnder : public Pyramid {
public:
    void Step(Settings* settings) override {
        DrawStatusLine("number %d", g_statusNumber);  // printed before the world is drawn
        Pyramid::Step(settings);
    }
    static Test* Create() { return new PyramidNumberedUnder; }
};

class PyramidNumberedOver : public Pyramid {
public:
    void Step(Settings* settings) override {
        Pyramid::Step(settings);
        DrawStatusLine("number %d", g_statusNumber);
    }
    static Test* Create() { return new PyramidNumberedOver; }
};

class PyramidDrawingFirst : public Pyramid {
public:
    void Step(Settings* settings) override {
        m_debugDraw.DrawSegment(b2Vec2(-10.0f, 30.0f), b2Vec2(10.0f, 32.0f),
                                b2Color(0.9f, 0.9f, 0.2f));
        Pyramid::Step(settings);
    }
    static Test* Create() { return new PyramidDrawingFirst; }
};

// When the kept picture must show: never, on every still frame, or from some frame on.
enum class Shown { Never, WhileStill, AtTheEnd };

struct RunCase {
    const char* name;
    Test* (*create)();
    bool paused;
    int frames;
    // What changes before frame `frame`.
    void (*change)(int frame, Settings* settings, View* view);
    Shown shown;
};

void PrintTo(const RunCase& c, std::ostream* os) {
    *os << c.name;
}

// Paused runs change at this frame, after their picture has been kept.
constexpr int k_changeFrame = 8;

void Unchanged(int, Settings*, View*) {}

class FrameRunTest : public ::testing::TestWithParam<RunCase> {
protected:
    void TearDown() override {
        DebugDraw::SetWindowSize(k_width, k_height);
        glFinish();
    }
};

TEST_P(FrameRunTest, EveryFrameHasThePixelsOfDrawingDirectly) {
    const RunCase& run = GetParam();
    DebugDraw::SetWindowSize(k_width, k_height);
    std::unique_ptr<::Test> scene(run.create());
    Settings settings;
    settings.pause = run.paused ? 1 : 0;
    View view;
    int shownFrames = 0;
    for (int frame = 1; frame <= run.frames; ++frame) {
        SCOPED_TRACE("frame " + std::to_string(frame));
        g_statusNumber = frame;
        run.change(frame, &settings, &view);
        const std::vector<unsigned char> picture =
            DrawFrame(scene.get(), &settings, view, run.name);
        const bool shown = scene->WorldDraw()->KeptPictureWasShown();
        shownFrames += shown ? 1 : 0;

        Settings noTime = settings;
        noTime.hz = 0.0f;
        SetDirect(scene.get(), true);
        const std::vector<unsigned char> direct = DrawFrame(scene.get(), &noTime, view, run.name);
        SetDirect(scene.get(), false);
        ASSERT_TRUE(SamePicture(direct, picture)) << (shown ? "shown" : "drawn");
        switch (run.shown) {
            case Shown::Never:
                EXPECT_FALSE(shown);
                break;
            case Shown::WhileStill:
                // Kept after two frames alike, then shown until the change, and kept again.
                if (frame == k_changeFrame - 1 || frame == run.frames) {
                    EXPECT_TRUE(shown);
                }
                break;
            case Shown::AtTheEnd:
                if (frame == run.frames) {
                    EXPECT_TRUE(shown);
                }
                break;
        }
    }
    if (run.shown != Shown::Never) {
        EXPECT_GT(shownFrames, 0);
    }
}

void AtChange(int frame, void (*apply)(Settings*, View*), Settings* settings, View* view) {
    if (frame == k_changeFrame) {
        apply(settings, view);
    }
}

const RunCase k_runs[] = {
    // Both piles fall asleep well before the end, and hold still from then on.
    {"PyramidFallingAsleep", Pyramid::Create, false, 400, Unchanged, Shown::AtTheEnd},
    {"TilesFallingAsleep", Tiles::Create, false, 360, Unchanged, Shown::AtTheEnd},
    {"DynamicTreeStill", DynamicTreeTest::Create, false, 12, Unchanged, Shown::AtTheEnd},
    {"Paused", Pyramid::Create, true, 16, Unchanged, Shown::WhileStill},
    {"PannedWhileStill", Pyramid::Create, true, 16,
     [](int f, Settings* s, View* v) {
         AtChange(
             f, [](Settings*, View* view) { view->centerX += 0.5f; }, s, v);
     },
     Shown::WhileStill},
    {"ZoomedWhileStill", Pyramid::Create, true, 16,
     [](int f, Settings* s, View* v) {
         AtChange(
             f, [](Settings*, View* view) { view->halfHeight = 20.0f; }, s, v);
     },
     Shown::WhileStill},
    {"DrawingFlagToggledWhileStill", Pyramid::Create, true, 16,
     [](int f, Settings* s, View* v) {
         AtChange(
             f, [](Settings* settings, View*) { settings->drawAABBs = 1; }, s, v);
     },
     Shown::WhileStill},
    {"StatusLineChangingOverIt", PyramidNumberedOver::Create, true, 16, Unchanged,
     Shown::WhileStill},
    // A window of another size, and a drawing area of another width.
    {"WindowResizedWhileStill", Pyramid::Create, true, 16,
     [](int f, Settings* s, View* v) {
         AtChange(
             f,
             [](Settings*, View* view) {
                 view->windowWidth = 600;
                 view->areaWidth = 410;
                 DebugDraw::SetWindowSize(view->windowWidth, k_height);
             },
             s, v);
     },
     Shown::WhileStill},
    // One step while paused moves the pile, which then holds still again.
    {"SingleStepWhilePaused", Pyramid::Create, true, 16,
     [](int f, Settings* s, View* v) {
         AtChange(
             f, [](Settings* settings, View*) { settings->singleStep = 1; }, s, v);
     },
     Shown::WhileStill},
    {"StatusLineChangingUnderIt", PyramidNumberedUnder::Create, true, 12, Unchanged, Shown::Never},
    {"SceneDrawingBeforeTheWorld", PyramidDrawingFirst::Create, true, 12, Unchanged, Shown::Never},
};

INSTANTIATE_TEST_SUITE_P(Runs, FrameRunTest, ::testing::ValuesIn(k_runs),
                         [](const ::testing::TestParamInfo<RunCase>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
