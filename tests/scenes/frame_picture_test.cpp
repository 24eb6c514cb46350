// Whole frames of scenes, text and kept static layer included: a frame drawn by the program's
// drawer (batched, kept, text from the glyph texture) has the pixels of the same frame drawn
// directly, shape by shape and string by string through the toolkit's bitmap font.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "render/DebugDraw.h"
#include "scenes/collision/CharacterCollision.h"
#include "scenes/queries/ConvexHull.h"
#include "scenes/stacking/BodyTypes.h"
#include "scenes/stacking/Pyramid.h"
#include "scenes/stacking/Tiles.h"
#include "scenes/tutorial/StickyProjectiles.h"
#include "scenes/tutorial/Trajectories.h"
#include "tests/support/gl_context.h"

namespace {

constexpr int k_width = 640;
constexpr int k_height = 480;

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
        scene->m_debugDraw.SetDirectDrawing(false);
        scene->WorldDraw()->SetDirectDrawing(false);
        glFinish();
    }

    // One frame as the shell draws it: the view onto the area left of the panel, the
    // scene's step with its text, the title.
    std::vector<unsigned char> Frame() {
        glViewport(0, 0, k_width, k_height);
        testsupport::ClearWindow();
        glViewport(0, 0, 450, k_height);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        const float halfHeight = 25.0f, halfWidth = halfHeight * 450.0f / k_height;
        glOrtho(settings.viewCenter.x - halfWidth, settings.viewCenter.x + halfWidth,
                settings.viewCenter.y - halfHeight, settings.viewCenter.y + halfHeight, -1.0, 1.0);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        scene->StepFrame(&settings);
        scene->DrawTitle(5, 15, GetParam().name);
        glFinish();
        std::vector<unsigned char> pixels(k_width * k_height * 3);
        glReadBuffer(GL_BACK);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, k_width, k_height, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
        return pixels;
    }

    std::vector<unsigned char> DirectFrame() {
        scene->m_debugDraw.SetDirectDrawing(true);
        scene->WorldDraw()->SetDirectDrawing(true);
        std::vector<unsigned char> pixels = Frame();
        scene->m_debugDraw.SetDirectDrawing(false);
        scene->WorldDraw()->SetDirectDrawing(false);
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
     [](Test* s) { s->m_groundBody->SetTransform(b2Vec2(0.5f, -0.25f), 0.02f); }},
};

INSTANTIATE_TEST_SUITE_P(Scenes, FramePictureTest, ::testing::ValuesIn(k_frames),
                         [](const ::testing::TestParamInfo<FrameCase>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
