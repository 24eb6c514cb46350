// A frame's picture as files, in the test process's own GL window: the PNG holds the window's
// pixels exactly, and the SVG, rendered by librsvg, looks like the window for every kind of
// thing the drawer draws.
#include <gtest/gtest.h>

#include <GL/gl.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "app/Snapshot.h"
#include "render/DebugDraw.h"
#include "render/SvgRecorder.h"
#include "render/WindowPixels.h"
#include "tests/support/child_process.h"
#include "tests/support/gl_context.h"
#include "tests/support/picture_files.h"

namespace {

constexpr int k_width = 640;
constexpr int k_height = 480;

// A drawing over the world (-20, 20) x (-15, 15), which the window shows 16 pixels a unit.
struct Drawing {
    const char* name;
    std::function<void(DebugDraw&)> draw;
    bool text;  // compared by where its ink lies, since librsvg draws another font
};

const b2Color k_red(0.9f, 0.3f, 0.3f);
const b2Color k_green(0.4f, 0.9f, 0.4f);
const b2Color k_blue(0.4f, 0.5f, 1.0f);

void Shapes(DebugDraw& draw) {
    const b2Vec2 box[4] = {{-15, -10}, {-5, -10}, {-5, 0}, {-15, 0}};
    draw.DrawSolidPolygon(box, 4, k_red);
    const b2Vec2 triangle[3] = {{2, -8}, {14, -6}, {6, 8}};
    draw.DrawSolidPolygon(triangle, 3, k_green);
    const b2Vec2 outline[5] = {{-16, 4}, {-8, 3}, {-6, 9}, {-12, 13}, {-17, 9}};
    draw.DrawPolygon(outline, 5, k_blue);
    b2AABB bounds;
    bounds.lowerBound.Set(8, 9);
    bounds.upperBound.Set(17, 13);
    draw.DrawAABB(&bounds, k_red);
}

void Circles(DebugDraw& draw) {
    draw.DrawSolidCircle(b2Vec2(-8, 0), 6.0f, b2Vec2(1, 0), k_green);
    draw.DrawCircle(b2Vec2(8, 2), 5.0f, k_blue);
    draw.DrawSolidCircle(b2Vec2(9, -9), 3.0f, b2Vec2(0, 1), k_red);
}

void Chains(DebugDraw& draw) {
    // A zig-zag chain of segments, a shaded rope and a body's axes.
    for (int i = 0; i < 10; ++i) {
        const b2Vec2 a(-18.0f + 3.5f * i, i % 2 == 0 ? -4.0f : 4.0f);
        const b2Vec2 b(-18.0f + 3.5f * (i + 1), i % 2 == 0 ? 4.0f : -4.0f);
        draw.DrawSegment(a, b, k_blue);
    }
    draw.DrawShadedSegment(b2Vec2(-18, -10), k_red, b2Vec2(18, -12), k_green);
    b2Transform xf;
    xf.Set(b2Vec2(0, 10), 0.5f);
    draw.DrawTransform(xf);
    draw.DrawPoint(b2Vec2(-10, 10), 6.0f, k_green);
    draw.DrawRoundPoint(b2Vec2(10, 10), 8.0f, k_red);
}

void Transparency(DebugDraw& draw) {
    // Overlapping fills blend over each other; blended segments over the fills.
    const b2Vec2 a[4] = {{-12, -8}, {4, -8}, {4, 6}, {-12, 6}};
    const b2Vec2 b[4] = {{-4, -2}, {12, -2}, {12, 11}, {-4, 11}};
    draw.DrawSolidPolygon(a, 4, k_red);
    draw.DrawSolidPolygon(b, 4, k_blue);
    for (int i = 0; i < 8; ++i) {
        draw.DrawBlendedSegment(b2Vec2(-16.0f + 4.0f * i, -12), b2Vec2(-12.0f + 4.0f * i, 12),
                                b2Color(1.0f, 1.0f, 1.0f, 0.3f + 0.08f * i));
    }
}

void Text(DebugDraw& draw) {
    draw.DrawString(5, 15, "Status line one");
    draw.DrawString(5, 30, "frame %d", 42);
    draw.DrawString(b2Vec2(-2, 0), "world label");
}

const Drawing k_drawings[] = {
    {"Shapes", Shapes, false}, {"Circles", Circles, false},
    {"Chains", Chains, false}, {"Transparency", Transparency, false},
    {"Text", Text, true},
};

class PictureFiles : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(directory.Path().empty());
        DebugDraw::SetWindowSize(k_width, k_height);
    }

    // Draws `drawing` into a cleared window with `listener` told of it, as a frame does.
    void DrawFrame(const std::function<void(DebugDraw&)>& drawing,
                   render::ShapeListener* listener) {
        testsupport::ClearWindow();
        DebugDraw::ClearFrame();
        testsupport::SetWorldProjection(-20.0f, 20.0f, -15.0f, 15.0f);
        DebugDraw draw;
        draw.SetShapeListener(listener);
        drawing(draw);
        DebugDraw::FlushText();
        draw.SetShapeListener(nullptr);
    }

    std::string PathOf(const std::string& name) const { return directory.Path() + "/" + name; }

    testsupport::TemporaryDirectory directory{"scenelab_pictures"};
};

// The window's pixels as read straight from GL, rows from the top.
render::RgbImage WindowAsRead() {
    const std::vector<unsigned char> bottomUp = testsupport::WindowPixels();
    render::RgbImage image;
    image.width = k_width;
    image.height = k_height;
    image.pixels.resize(bottomUp.size());
    const size_t row = 3 * k_width;
    for (int y = 0; y < k_height; ++y) {
        std::copy_n(bottomUp.begin() + row * (k_height - 1 - y), row,
                    image.pixels.begin() + row * y);
    }
    return image;
}

TEST_F(PictureFiles, ThePngHoldsTheWindowsPixelsExactly) {
    for (const Drawing& drawing : k_drawings) {
        SCOPED_TRACE(drawing.name);
        DrawFrame(drawing.draw, nullptr);
        render::RgbImage read;
        render::ReadWindowPixels(k_width, k_height, &read);
        const std::string path = PathOf(std::string(drawing.name) + ".png");
        std::string error;
        ASSERT_TRUE(WritePngFile(path, read, &error)) << error;

        render::RgbImage decoded;
        ASSERT_TRUE(testsupport::ReadPng(path, &decoded, &error)) << error;
        const render::RgbImage window = WindowAsRead();
        EXPECT_EQ(decoded.width, k_width);
        EXPECT_EQ(decoded.height, k_height);
        EXPECT_TRUE(decoded.pixels == window.pixels) << "the PNG is not the window's picture";
        // Something was drawn, so equal pictures say something.
        EXPECT_GE(testsupport::InkOf(window, 0, 0, k_width, k_height).left, 0);
    }
}

TEST_F(PictureFiles, TheSvgRenderedByLibrsvgLooksLikeTheWindow) {
    for (const Drawing& drawing : k_drawings) {
        SCOPED_TRACE(drawing.name);
        render::SvgRecorder svg;
        svg.Begin(k_width, k_height);
        DrawFrame(drawing.draw, &svg);
        const render::RgbImage window = WindowAsRead();
        const std::string svgPath = PathOf(std::string(drawing.name) + ".svg");
        std::string error;
        ASSERT_TRUE(WriteSvgFile(svgPath, svg, &error)) << error;
        render::RgbImage rendered;
        ASSERT_TRUE(testsupport::RasteriseSvg(svgPath, svgPath + ".png", &rendered, &error))
            << error;
        ASSERT_EQ(rendered.width, k_width);
        ASSERT_EQ(rendered.height, k_height);

        if (drawing.text) {
            // Another font: each line's ink lies where the window's does, in its colour.
            for (const auto& [top, bottom] : {std::pair{0, 20}, {20, 35}, {220, 250}}) {
                const testsupport::InkBounds a =
                    testsupport::InkOf(window, 0, top, k_width, bottom);
                const testsupport::InkBounds b =
                    testsupport::InkOf(rendered, 0, top, k_width, bottom);
                ASSERT_GE(a.left, 0) << "no text in the window's rows " << top << "-" << bottom;
                ASSERT_GE(b.left, 0) << "no text in the SVG's rows " << top << "-" << bottom;
                EXPECT_NEAR(a.left, b.left, 2) << "rows " << top << "-" << bottom;
                EXPECT_NEAR(a.right, b.right, 3) << "rows " << top << "-" << bottom;
                EXPECT_NEAR(a.top, b.top, 3) << "rows " << top << "-" << bottom;
                EXPECT_NEAR(a.bottom, b.bottom, 3) << "rows " << top << "-" << bottom;
            }
            continue;
        }
        const testsupport::PictureDistance distance = testsupport::Distance(window, rendered, 8);
        // Lines are smoothed across two pixels and circles are round rather than 16-sided, so
        // the pictures are compared in blocks of 8 x 8 pixels: their colours agree within a
        // step or two on average, and hardly any block is far off.
        EXPECT_LT(distance.meanBlockDifference, 1.5);
        EXPECT_LT(distance.farBlocks, 0.01);
        EXPECT_LT(distance.worstBlockDifference, 40.0);
    }
}

// Each shape is told once however the drawer draws it: in a batch, kept for the next frame,
// or shown from the kept picture; a discarded frame tells nothing.
TEST_F(PictureFiles, EveryShapeIsToldOnceInAnyDrawingMode) {
    struct Mode {
        const char* name;
        bool batch;
        bool keptLayer;
        bool discard;
        int expected;
    };
    for (const Mode& mode :
         {Mode{"direct", false, false, false, 7}, Mode{"batch", true, false, false, 7},
          Mode{"kept layer", true, true, false, 7}, Mode{"discarding", true, false, true, 0}}) {
        SCOPED_TRACE(mode.name);
        // Again and again: the later frames of the same calls of the same calls shows the picture
        // kept from the first.
        for (int frame = 0; frame < 3; ++frame) {
            render::SvgRecorder svg;
            svg.Begin(k_width, k_height);
            DrawFrame(
                [&](DebugDraw& draw) {
                    draw.SetDiscarding(mode.discard);
                    if (mode.batch) {
                        draw.BeginBatch();
                    }
                    Circles(draw);  // 3
                    if (mode.keptLayer) {
                        draw.BeginKeptLayer();
                    }
                    Shapes(draw);  // 4
                    if (mode.keptLayer) {
                        draw.EndKeptLayer();
                    }
                    if (mode.batch) {
                        draw.EndBatch();
                    }
                },
                &svg);
            EXPECT_EQ(svg.ShapeCount(), mode.expected) << "frame " << frame;
        }
    }
}

TEST(PictureFileErrors, AFileThatCannotBeWrittenSaysWhichAndWhy) {
    render::RgbImage image;
    image.width = 2;
    image.height = 2;
    image.pixels.assign(12, 200);
    render::SvgRecorder svg;
    svg.Begin(2, 2);
    std::string error;
    EXPECT_FALSE(WritePngFile("/nonexistent-directory/a.png", image, &error));
    EXPECT_EQ(error,
              "Could not write file /nonexistent-directory/a.png: No such file or directory");
    EXPECT_FALSE(WriteSvgFile("/nonexistent-directory/a.svg", svg, &error));
    EXPECT_EQ(error,
              "Could not write file /nonexistent-directory/a.svg: No such file or directory");
    // A picture with no pixels is refused, and nothing is left behind.
    testsupport::TemporaryDirectory directory("scenelab_pictures");
    const std::string path = directory.Path() + "/empty.png";
    EXPECT_FALSE(WritePngFile(path, render::RgbImage(), &error));
    EXPECT_EQ(error.rfind("Could not write file " + path + ": ", 0), 0u) << error;
    EXPECT_FALSE(std::ifstream(path).good());
}

TEST(SnapshotFileName, IsTheSceneAndStepWithOnlySafeCharacters) {
    EXPECT_EQ(SnapshotFileName("Tumbler", 120, "png"), "scenelab-Tumbler-120.png");
    EXPECT_EQ(SnapshotFileName("Vertical Stack", 0, "svg"), "scenelab-Vertical-Stack-0.svg");
    EXPECT_EQ(SnapshotFileName("../a/b.json", 7, "png"), "scenelab----a-b-json-7.png");
}

}  // namespace
