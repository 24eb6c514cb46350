// The drawer batches the world's shapes and keeps GL state from one primitive to the next;
// the picture must stay exactly what drawing every shape on its own gives. Each case draws a
// scene's world, with every draw flag on and a few overlays, once through the program's
// drawer and once through a reference drawer that switches blending on and off around each
// fill and draws every shape as its own fan and loop, and compares the two pictures pixel by
// pixel.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "render/DebugDraw.h"
#include "scenes/stacking/AddPair.h"
#include "scenes/stacking/BodyTypes.h"
#include "scenes/stacking/Pyramid.h"
#include "scenes/stacking/Tiles.h"
#include "scenes/stacking/Tumbler.h"
#include "scenes/stacking/VaryingRestitution.h"
#include "scenes/stacking/VerticalStack.h"
#include "tests/support/gl_context.h"
#include "tests/support/reference_draw.h"

namespace {

using testsupport::ReferenceDraw;

struct PictureCase {
    const char* name;
    Test* (*create)();
    int frames;       // stepped before the picture is taken
    int viewport[4];  // x, y, width, height in the 640 x 480 window
    b2Vec2 viewCenter;
    float zoom;  // the view spans 50 x zoom units vertically
};

void PrintTo(const PictureCase& c, std::ostream* os) {
    *os << c.name;
}

class PictureTest : public ::testing::TestWithParam<PictureCase> {
protected:
    void SetUp() override {
        const PictureCase& c = GetParam();
        scene.reset(c.create());
        Settings settings;
        for (int i = 0; i < c.frames; ++i) {
            scene->Step(&settings);
        }
        // Pressing ',' in Vertical Stack gives a circle to draw as well.
        scene->Keyboard(',');
        scene->World()->Step(1.0f / 60.0f, 8, 3);
        DebugDraw::SetWindowSize(640, 480);
        DebugDraw::FlushText();  // the scene's status lines, which are no part of the pictures
    }

    void SetView() {
        const PictureCase& c = GetParam();
        glViewport(c.viewport[0], c.viewport[1], c.viewport[2], c.viewport[3]);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        const float ratio = static_cast<float>(c.viewport[2]) / c.viewport[3];
        const float halfHeight = 25.0f * c.zoom;
        glOrtho(c.viewCenter.x - halfHeight * ratio, c.viewCenter.x + halfHeight * ratio,
                c.viewCenter.y - halfHeight, c.viewCenter.y + halfHeight, -1.0, 1.0);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
    }

    // Draws the world and the overlays through `draw` and returns the window's pixels.
    template <typename Drawer, typename DrawWorld>
    std::vector<unsigned char> Picture(Drawer* draw, DrawWorld drawWorld) {
        glViewport(0, 0, 640, 480);
        testsupport::ClearWindow();
        glDisable(GL_BLEND);
        glPointSize(1.0f);
        SetView();
        draw->SetFlags(b2Draw::e_shapeBit | b2Draw::e_jointBit | b2Draw::e_aabbBit |
                       b2Draw::e_pairBit | b2Draw::e_centerOfMassBit);
        scene->World()->SetDebugDraw(draw);
        drawWorld();
        // Overlays drawn after the world, as the scene base and the scenes draw them: a
        // segment across the middle and a box, which show the blending as it was before.
        // (Points are left out: Mesa's software renderer shades the two halves of a wide
        // point a colour step apart or not depending on what it drew earlier.)
        draw->DrawSegment(b2Vec2(-20.0f, 15.0f), b2Vec2(20.0f, 16.0f), b2Color(0.8f, 0.8f, 0.8f));
        const b2Vec2 box[4] = {{-5, 30}, {5, 30}, {5, 35}, {-5, 35}};
        draw->DrawSolidPolygon(box, 4, b2Color(0.9f, 0.7f, 0.7f));
        glFinish();

        std::vector<unsigned char> pixels(640 * 480 * 3);
        glReadBuffer(GL_BACK);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, 640, 480, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
        return pixels;
    }

    void TearDown() override {
        scene->World()->SetDebugDraw(&scene->Drawer());
        glFinish();
    }

    std::unique_ptr<::Test> scene;
};

TEST_P(PictureTest, BatchedDrawingGivesTheSamePixelsAsDrawingShapeByShape) {
    ReferenceDraw reference;
    const std::vector<unsigned char> expected =
        Picture(&reference, [&] { physics::DrawDebugData(scene->World()); });

    DebugDraw& drawer = scene->Drawer();
    const std::vector<unsigned char> actual = Picture(&drawer, [&] {
        drawer.BeginBatch();
        physics::DrawDebugData(scene->World());
        drawer.EndBatch();
    });

    int differing = 0;
    int firstDifference = -1;
    int drawn = 0;
    for (size_t i = 0; i < expected.size(); i += 3) {
        const bool same = expected[i] == actual[i] && expected[i + 1] == actual[i + 1] &&
                          expected[i + 2] == actual[i + 2];
        if (!same) {
            ++differing;
            if (firstDifference < 0) {
                firstDifference = static_cast<int>(i / 3);
            }
        }
        drawn += expected[i] + expected[i + 1] + expected[i + 2] > 0 ? 1 : 0;
    }
    EXPECT_GT(drawn, 2000) << "the scene is in view";
    EXPECT_EQ(differing, 0) << "first at pixel (" << firstDifference % 640 << ", "
                            << firstDifference / 640 << ")";
}

const PictureCase k_pictures[] = {
    // The program's drawing area beside the 190-pixel control panel.
    {"Pyramid", Pyramid::Create, 120, {0, 0, 450, 480}, b2Vec2(0.0f, 20.0f), 1.0f},
    {"Tiles", Tiles::Create, 60, {0, 0, 450, 480}, b2Vec2(0.0f, 20.0f), 1.0f},
    {"Tumbler", Tumbler::Create, 200, {0, 0, 450, 480}, b2Vec2(0.0f, 20.0f), 1.0f},
    {"VerticalStack", VerticalStack::Create, 100, {0, 0, 450, 480}, b2Vec2(0.0f, 20.0f), 1.0f},
    {"AddPair", AddPair::Create, 12, {0, 0, 450, 480}, b2Vec2(-10.0f, 5.0f), 1.0f},
    {"BodyTypes", BodyTypes::Create, 30, {0, 0, 450, 480}, b2Vec2(0.0f, 10.0f), 1.0f},
    {"VaryingRestitution", VaryingRestitution::Create, 50, {0, 0, 450, 480}, b2Vec2(0, 10), 1.0f},
    // Zoomed in and off the window's corner: shapes cut by the viewport's edges.
    {"PyramidCloseUp", Pyramid::Create, 120, {37, 21, 301, 257}, b2Vec2(3.0f, 8.0f), 0.3f},
    {"TilesCloseUp", Tiles::Create, 60, {37, 21, 301, 257}, b2Vec2(-60.0f, -3.0f), 0.2f},
};

INSTANTIATE_TEST_SUITE_P(Scenes, PictureTest, ::testing::ValuesIn(k_pictures),
                         [](const ::testing::TestParamInfo<PictureCase>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
