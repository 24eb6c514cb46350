// The drawer on a real GL context. Primitive lists and colours are read back exactly through
// GL feedback mode; blending and text placement through pixels and the raster position.
#include <GL/freeglut.h>
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "render/DebugDraw.h"
#include "render/FontCharacters.h"
#include "render/TextLayer.h"
#include "tests/support/gl_context.h"
#include "tests/support/reference_draw.h"

namespace {

constexpr int k_width = 640;
constexpr int k_height = 480;
constexpr float k_eps = 1e-4f;

struct FeedbackVertex {
    float x, y;        // world coordinates (mapped back from window coordinates)
    float r, g, b, a;  // colour at the vertex
};

// One primitive as GL feedback reports it: points, line segments and polygons.
struct FeedbackPrimitive {
    enum Kind { Point, Line, Polygon } kind;
    std::vector<FeedbackVertex> vertices;
};

// The world projection used by every test: one world unit is 32 pixels, origin at the
// window centre.
constexpr float k_halfWidth = 10.0f;
constexpr float k_halfHeight = 7.5f;

class DebugDrawTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The glyph texture is made before any picture, as the program makes it at start.
        DebugDraw::SetWindowSize(k_width, k_height);
        testsupport::SetWorldProjection(-k_halfWidth, k_halfWidth, -k_halfHeight, k_halfHeight);
        testsupport::ClearWindow();
        glDisable(GL_BLEND);
        glPointSize(1.0f);
    }

    // Pending drawing is finished here, while the GL driver is fully alive: left for the
    // driver to flush while the process exits, it can hang the exit. Text still waiting
    // would fall into the next test's picture.
    void TearDown() override {
        DebugDraw::FlushText();
        glFinish();
    }

    // Runs `draw` in feedback mode and returns the primitives it produced.
    template <typename Draw>
    std::vector<FeedbackPrimitive> Capture(Draw draw) {
        std::vector<GLfloat> buffer(1 << 16);
        glFeedbackBuffer(static_cast<GLsizei>(buffer.size()), GL_3D_COLOR, buffer.data());
        glRenderMode(GL_FEEDBACK);
        draw();
        const int count = glRenderMode(GL_RENDER);
        EXPECT_GE(count, 0) << "feedback buffer overflow";

        std::vector<FeedbackPrimitive> primitives;
        int i = 0;
        auto readVertex = [&]() {
            FeedbackVertex v;
            v.x = (buffer[i] / k_width) * 2.0f * k_halfWidth - k_halfWidth;
            v.y = (buffer[i + 1] / k_height) * 2.0f * k_halfHeight - k_halfHeight;
            v.r = buffer[i + 3];
            v.g = buffer[i + 4];
            v.b = buffer[i + 5];
            v.a = buffer[i + 6];
            i += 7;
            return v;
        };
        while (i < count) {
            const auto token = static_cast<GLint>(buffer[i++]);
            FeedbackPrimitive primitive;
            if (token == GL_POINT_TOKEN) {
                primitive.kind = FeedbackPrimitive::Point;
                primitive.vertices.push_back(readVertex());
            } else if (token == GL_LINE_TOKEN || token == GL_LINE_RESET_TOKEN) {
                primitive.kind = FeedbackPrimitive::Line;
                primitive.vertices.push_back(readVertex());
                primitive.vertices.push_back(readVertex());
            } else if (token == GL_POLYGON_TOKEN) {
                primitive.kind = FeedbackPrimitive::Polygon;
                const auto n = static_cast<int>(buffer[i++]);
                for (int k = 0; k < n; ++k) {
                    primitive.vertices.push_back(readVertex());
                }
            } else {
                ADD_FAILURE() << "unexpected feedback token " << token;
                break;
            }
            primitives.push_back(primitive);
        }
        return primitives;
    }

    // Pixel (column, row from the bottom) of a world point.
    static int PixelX(float x) {
        return static_cast<int>((x + k_halfWidth) * k_width / (2 * k_halfWidth));
    }
    static int PixelY(float y) {
        return static_cast<int>((y + k_halfHeight) * k_height / (2 * k_halfHeight));
    }

    DebugDraw draw;
};

void ExpectColour(const FeedbackVertex& v, float r, float g, float b, float a) {
    EXPECT_NEAR(v.r, r, k_eps);
    EXPECT_NEAR(v.g, g, k_eps);
    EXPECT_NEAR(v.b, b, k_eps);
    EXPECT_NEAR(v.a, a, k_eps);
}

void ExpectAt(const FeedbackVertex& v, float x, float y) {
    EXPECT_NEAR(v.x, x, 1e-3f);
    EXPECT_NEAR(v.y, y, 1e-3f);
}

// The closed outline through `expected` (in order) as the line segments of a line loop.
void ExpectLoop(const std::vector<FeedbackPrimitive>& primitives, size_t first,
                const std::vector<b2Vec2>& expected) {
    ASSERT_GE(primitives.size(), first + expected.size());
    for (size_t k = 0; k < expected.size(); ++k) {
        const FeedbackPrimitive& line = primitives[first + k];
        ASSERT_EQ(line.kind, FeedbackPrimitive::Line);
        const b2Vec2& a = expected[k];
        const b2Vec2& b = expected[(k + 1) % expected.size()];
        ExpectAt(line.vertices[0], a.x, a.y);
        ExpectAt(line.vertices[1], b.x, b.y);
    }
}

// A triangle fan through `expected`, as feedback reports it: one triangle per vertex after the
// second, each from the first vertex, all in the given colour.
void ExpectFan(const std::vector<FeedbackPrimitive>& primitives,
               const std::vector<b2Vec2>& expected, float r, float g, float b, float a) {
    const size_t triangles = expected.size() - 2;
    ASSERT_GE(primitives.size(), triangles);
    for (size_t k = 0; k < triangles; ++k) {
        const FeedbackPrimitive& triangle = primitives[k];
        ASSERT_EQ(triangle.kind, FeedbackPrimitive::Polygon);
        ASSERT_EQ(triangle.vertices.size(), 3u);
        ExpectAt(triangle.vertices[0], expected[0].x, expected[0].y);
        ExpectAt(triangle.vertices[1], expected[k + 1].x, expected[k + 1].y);
        ExpectAt(triangle.vertices[2], expected[k + 2].x, expected[k + 2].y);
        for (const auto& v : triangle.vertices)
            ExpectColour(v, r, g, b, a);
    }
}

const std::vector<b2Vec2> k_square = {{-2, -2}, {2, -2}, {2, 2}, {-2, 2}};

TEST_F(DebugDrawTest, PolygonIsAnOpaqueOutlineOnly) {
    const auto primitives =
        Capture([&] { draw.DrawPolygon(k_square.data(), 4, b2Color(0.2f, 0.4f, 0.6f)); });
    ASSERT_EQ(primitives.size(), 4u);
    ExpectLoop(primitives, 0, k_square);
    for (const auto& line : primitives)
        ExpectColour(line.vertices[0], 0.2f, 0.4f, 0.6f, 1.0f);

    draw.DrawPolygon(k_square.data(), 4, b2Color(0.2f, 0.4f, 0.6f));
    testsupport::ExpectPixel(testsupport::ReadPixel(PixelX(0), PixelY(0)), 0, 0, 0);
}

TEST_F(DebugDrawTest, SolidPolygonFillsWithHalfColourAtHalfAlphaThenOutlines) {
    const b2Color colour(0.9f, 0.7f, 0.7f);
    const auto primitives = Capture([&] { draw.DrawSolidPolygon(k_square.data(), 4, colour); });
    ASSERT_EQ(primitives.size(), 2u + 4u);
    ExpectFan(primitives, k_square, 0.45f, 0.35f, 0.35f, 0.5f);
    ExpectLoop(primitives, 2, k_square);
    for (size_t k = 2; k < primitives.size(); ++k) {
        ExpectColour(primitives[k].vertices[0], 0.9f, 0.7f, 0.7f, 1.0f);
    }

    // Over black, the half-transparent fill shows a quarter of the colour; blending is off
    // again afterwards.
    draw.DrawSolidPolygon(k_square.data(), 4, colour);
    testsupport::ExpectPixel(testsupport::ReadPixel(PixelX(0), PixelY(0)), 0.225f, 0.175f, 0.175f);
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
}

TEST_F(DebugDrawTest, PolygonWithNoVerticesDrawsNothing) {
    const auto primitives = Capture([&] {
        draw.DrawPolygon(k_square.data(), 0, b2Color(1, 1, 1));
        draw.DrawSolidPolygon(k_square.data(), 0, b2Color(1, 1, 1));
        draw.DrawSolidPolygon(k_square.data(), -3, b2Color(1, 1, 1));
    });
    EXPECT_TRUE(primitives.empty());
}

std::vector<b2Vec2> CircleVertices(const b2Vec2& centre, float radius) {
    std::vector<b2Vec2> vertices;
    for (int i = 0; i < 16; ++i) {
        const double angle = 2.0 * M_PI * i / 16.0;
        vertices.emplace_back(centre.x + radius * static_cast<float>(std::cos(angle)),
                              centre.y + radius * static_cast<float>(std::sin(angle)));
    }
    return vertices;
}

TEST_F(DebugDrawTest, CircleIsSixteenVerticesCounterClockwiseFromTheRight) {
    const auto primitives = Capture([&] { draw.DrawCircle(b2Vec2(0, 0), 1.0f, b2Color(0, 1, 0)); });
    ASSERT_EQ(primitives.size(), 16u);
    ExpectAt(primitives[0].vertices[0], 1.0f, 0.0f);
    ExpectAt(primitives[4].vertices[0], 0.0f, 1.0f);  // the fifth vertex
    const float last = 337.5f * static_cast<float>(M_PI) / 180.0f;
    ExpectAt(primitives[15].vertices[0], std::cos(last), std::sin(last));
    ExpectLoop(primitives, 0, CircleVertices(b2Vec2(0, 0), 1.0f));
    for (const auto& line : primitives)
        ExpectColour(line.vertices[0], 0, 1, 0, 1);
}

TEST_F(DebugDrawTest, SolidCircleFillsOutlinesAndShowsItsAxis) {
    const b2Vec2 centre(1.0f, -1.0f);
    const b2Vec2 axis(0.0f, 1.0f);
    const auto primitives =
        Capture([&] { draw.DrawSolidCircle(centre, 2.0f, axis, b2Color(0.4f, 0.8f, 1.0f)); });
    const auto vertices = CircleVertices(centre, 2.0f);
    ASSERT_EQ(primitives.size(), 14u + 16u + 1u);
    ExpectFan(primitives, vertices, 0.2f, 0.4f, 0.5f, 0.5f);
    ExpectLoop(primitives, 14, vertices);
    const auto& axisLine = primitives[30];
    ExpectAt(axisLine.vertices[0], 1.0f, -1.0f);
    ExpectAt(axisLine.vertices[1], 1.0f, 1.0f);
    ExpectColour(axisLine.vertices[1], 0.4f, 0.8f, 1.0f, 1.0f);
}

TEST_F(DebugDrawTest, SegmentAndBoxUseTheGivenColour) {
    b2AABB box;
    box.lowerBound.Set(-3, -1);
    box.upperBound.Set(4, 2);
    const auto primitives = Capture([&] {
        draw.DrawSegment(b2Vec2(-1, -1), b2Vec2(3, 2), b2Color(0.8f, 0.8f, 0.8f));
        draw.DrawAABB(&box, b2Color(0.9f, 0.3f, 0.9f));
    });
    ASSERT_EQ(primitives.size(), 5u);
    ExpectAt(primitives[0].vertices[0], -1, -1);
    ExpectAt(primitives[0].vertices[1], 3, 2);
    ExpectColour(primitives[0].vertices[0], 0.8f, 0.8f, 0.8f, 1);
    ExpectLoop(primitives, 1, {{-3, -1}, {4, -1}, {4, 2}, {-3, 2}});
    ExpectColour(primitives[1].vertices[0], 0.9f, 0.3f, 0.9f, 1);
}

TEST_F(DebugDrawTest, TransformDrawsRedXAxisAndGreenYAxisOfLengthPointFour) {
    const b2Transform xf(b2Vec2(2, 1), b2Rot(b2_pi / 2));  // rotated a quarter turn
    const auto primitives = Capture([&] { draw.DrawTransform(xf); });
    ASSERT_EQ(primitives.size(), 2u);
    ExpectAt(primitives[0].vertices[0], 2, 1);
    ExpectAt(primitives[0].vertices[1], 2, 1.4f);
    ExpectColour(primitives[0].vertices[1], 1, 0, 0, 1);
    ExpectAt(primitives[1].vertices[0], 2, 1);
    ExpectAt(primitives[1].vertices[1], 1.6f, 1);
    ExpectColour(primitives[1].vertices[1], 0, 1, 0, 1);
}

TEST_F(DebugDrawTest, PointHasTheGivenPixelSizeAndLeavesSizeOne) {
    const b2Vec2 p(0.0f, 0.0f);
    draw.DrawPoint(p, 10.0f, b2Color(0.3f, 0.95f, 0.3f));
    GLfloat size = 0;
    glGetFloatv(GL_POINT_SIZE, &size);
    EXPECT_EQ(size, 1.0f);

    const int cx = PixelX(p.x), cy = PixelY(p.y);
    testsupport::ExpectPixel(testsupport::ReadPixel(cx, cy), 0.3f, 0.95f, 0.3f);
    testsupport::ExpectPixel(testsupport::ReadPixel(cx + 3, cy - 3), 0.3f, 0.95f,
                             0.3f);                                         // inside 10 px
    testsupport::ExpectPixel(testsupport::ReadPixel(cx + 8, cy), 0, 0, 0);  // outside

    const auto primitives = Capture([&] { draw.DrawPoint(b2Vec2(1, 2), 4.0f, b2Color(0, 0, 1)); });
    ASSERT_EQ(primitives.size(), 1u);
    EXPECT_EQ(primitives[0].kind, FeedbackPrimitive::Point);
    ExpectAt(primitives[0].vertices[0], 1, 2);
}

// Compares two pictures: every pixel the same, and enough of them drawn to mean something.
::testing::AssertionResult SamePicture(const std::vector<unsigned char>& expected,
                                       const std::vector<unsigned char>& actual, int leastDrawn) {
    int differing = 0, drawn = 0, first = -1;
    for (size_t i = 0; i < expected.size(); i += 3) {
        const bool same = expected[i] == actual[i] && expected[i + 1] == actual[i + 1] &&
                          expected[i + 2] == actual[i + 2];
        if (!same && differing++ == 0) {
            first = static_cast<int>(i / 3);
        }
        drawn += expected[i] + expected[i + 1] + expected[i + 2] > 0 ? 1 : 0;
    }
    if (drawn < leastDrawn) {
        return ::testing::AssertionFailure() << "only " << drawn << " pixels drawn";
    }
    if (differing > 0) {
        return ::testing::AssertionFailure() << differing << " pixels differ, the first at ("
                                             << first % k_width << ", " << first / k_width << ")";
    }
    return ::testing::AssertionSuccess();
}

using testsupport::ReferenceDraw;

std::string Characters(int first, int last) {
    std::string text;
    for (int c = first; c <= last; ++c) {
        text += static_cast<char>(c);
    }
    return text;
}

struct ScreenLine {
    int x, y;
    std::string text;
};

// A line as the text layer shows it under the current viewport, for the toolkit's reference:
// in the font's characters and stopped at the viewport's right edge.
std::string AsShown(const ScreenLine& line, int windowWidth) {
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    const double rasterX = viewport[0] + static_cast<double>(line.x) * viewport[2] / windowWidth;
    const int columns =
        static_cast<int>(std::floor((viewport[0] + viewport[2] - rasterX + 1e-4) / 8.0));
    return render::CutToColumns(render::InFontCharacters(line.text.c_str()), columns);
}

// Lines as the shell and the scenes print them, every character of the font, and lines
// that leave the window or start outside it (those draw nothing).
const std::vector<ScreenLine> k_screenLines = {
    {5, 15, "Sticky projectiles"},       {5, 30, Characters(1, 127)},
    {5, 45, Characters(128, 254)},       {5, 60, "****PAUSED****"},
    {600, 470, "across the right edge"}, {0, 0, "at the very top"},
    {640, 480, "at the far corner"},     {5, 481, "below the window"},
    {-1, 100, "left of the window"},
};

struct TextViewport {
    const char* name;
    int viewport[4];
    bool sizeFromReshape;  // the window size was given by the reshape, not asked of freeglut
};

class ScreenTextTest : public DebugDrawTest, public ::testing::WithParamInterface<TextViewport> {};

void PrintTo(const TextViewport& c, std::ostream* os) {
    *os << c.name;
}

TEST_P(ScreenTextTest, GivesThePixelsOfTheBitmapFont) {
    const TextViewport& c = GetParam();
    DebugDraw::SetWindowSize(c.sizeFromReshape ? k_width : 0, c.sizeFromReshape ? k_height : 0);
    glViewport(c.viewport[0], c.viewport[1], c.viewport[2], c.viewport[3]);

    testsupport::ClearWindow();
    for (const ScreenLine& line : k_screenLines) {
        ReferenceDraw::DrawScreenText(line.x, line.y, AsShown(line, k_width).c_str(), k_width,
                                      k_height);
    }
    const std::vector<unsigned char> expected = testsupport::WindowPixels();

    testsupport::ClearWindow();
    for (const ScreenLine& line : k_screenLines) {
        draw.DrawString(line.x, line.y, "%s", line.text.c_str());
    }
    DebugDraw::FlushText();
    // Fewer in the narrower viewports, where the lines stop at its edge.
    EXPECT_TRUE(SamePicture(expected, testsupport::WindowPixels(), 1200));
    DebugDraw::SetWindowSize(k_width, k_height);
}

const TextViewport k_textViewports[] = {
    {"WholeWindow", {0, 0, k_width, k_height}, true},
    {"SizeAskedOfTheToolkit", {0, 0, k_width, k_height}, false},
    // The shell draws into the part of the window left of its panel, while the text
    // projection spans the whole window: the text moves in by a fraction of a pixel.
    {"LeftOfThePanel", {0, 0, 450, k_height}, true},
    {"OffTheCorner", {37, 21, 301, 257}, true},
};

INSTANTIATE_TEST_SUITE_P(Viewports, ScreenTextTest, ::testing::ValuesIn(k_textViewports),
                         [](const ::testing::TestParamInfo<TextViewport>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(DebugDrawTest, WorldTextGivesThePixelsOfTheBitmapFont) {
    // At a point, across the window's edge, and from outside it (nothing).
    const std::vector<std::pair<b2Vec2, std::string>> labels = {{{2.5f, -1.5f}, "7"},
                                                                {{0.31f, 0.77f}, "hull point 12"},
                                                                {{9.0f, 7.0f}, "cut off"},
                                                                {{-10.5f, 0.0f}, "outside"}};
    testsupport::ClearWindow();
    for (const auto& label : labels) {
        ReferenceDraw::DrawWorldText(label.first, label.second.c_str());
    }
    const std::vector<unsigned char> expected = testsupport::WindowPixels();

    testsupport::ClearWindow();
    for (const auto& label : labels) {
        draw.DrawString(label.first, "%s", label.second.c_str());
    }
    DebugDraw::FlushText();
    EXPECT_TRUE(SamePicture(expected, testsupport::WindowPixels(), 200));
}

// Shapes and text in the order a frame mixes them: text over a fill, a fill over the text,
// text printed inside a batch; the waiting text must come out in its place.
template <typename Shapes, typename ScreenText, typename WorldText>
void TextAmongShapes(Shapes& shapes, ScreenText screenText, WorldText worldText) {
    const b2Vec2 under[4] = {{-10, 4}, {-2, 4}, {-2, 7.5f}, {-10, 7.5f}};
    shapes.DrawSolidPolygon(under, 4, b2Color(0.5f, 0.9f, 0.5f));
    screenText(5, 15, "over the green fill");
    screenText(5, 30, "under the blue one");
    const b2Vec2 over[4] = {{-9, 6.0f}, {-6, 6.0f}, {-6, 7.5f}, {-9, 7.5f}};
    shapes.DrawSolidPolygon(over, 4, b2Color(0.5f, 0.5f, 0.9f));
    worldText(b2Vec2(-8.0f, 5.5f), "world");
    shapes.DrawSegment(b2Vec2(-10, 5.6f), b2Vec2(0, 5.9f), b2Color(0.9f, 0.3f, 0.3f));
    shapes.DrawPoint(b2Vec2(-7.5f, 6.5f), 4.0f, b2Color(0.0f, 1.0f, 0.0f));
    screenText(5, 45, "over everything");
}

TEST_F(DebugDrawTest, TextKeepsItsPlaceAmongShapesInAndOutOfABatch) {
    ReferenceDraw reference;
    testsupport::ClearWindow();
    TextAmongShapes(
        reference,
        [](int x, int y, const char* text) {
            ReferenceDraw::DrawScreenText(x, y, text, k_width, k_height);
        },
        [](const b2Vec2& p, const char* text) { ReferenceDraw::DrawWorldText(p, text); });
    const std::vector<unsigned char> expected = testsupport::WindowPixels();

    for (const bool batched : {false, true}) {
        SCOPED_TRACE(batched ? "batched" : "shape by shape");
        testsupport::ClearWindow();
        if (batched) {
            draw.BeginBatch();
        }
        TextAmongShapes(
            draw, [&](int x, int y, const char* text) { draw.DrawString(x, y, "%s", text); },
            [&](const b2Vec2& p, const char* text) { draw.DrawString(p, "%s", text); });
        if (batched) {
            draw.EndBatch();
        }
        DebugDraw::FlushText();
        EXPECT_TRUE(SamePicture(expected, testsupport::WindowPixels(), 3000));
    }
}

TEST_F(DebugDrawTest, DrawingTheTextLeavesTheGlStateAsItWas) {
    glViewport(10, 20, 300, 200);
    glMatrixMode(GL_PROJECTION);
    GLfloat projectionBefore[16];
    glGetFloatv(GL_PROJECTION_MATRIX, projectionBefore);
    glMatrixMode(GL_MODELVIEW);
    glTranslatef(1.0f, 2.0f, 0.0f);
    GLfloat modelViewBefore[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, modelViewBefore);
    glEnable(GL_BLEND);  // as a scene may leave it

    draw.DrawString(5, 15, "state");
    draw.DrawString(b2Vec2(0, 0), "world");
    DebugDraw::FlushText();

    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[0], 10);
    EXPECT_EQ(viewport[1], 20);
    EXPECT_EQ(viewport[2], 300);
    EXPECT_EQ(viewport[3], 200);
    GLint mode = 0;
    glGetIntegerv(GL_MATRIX_MODE, &mode);
    EXPECT_EQ(mode, GL_MODELVIEW);
    GLfloat projectionAfter[16], modelViewAfter[16];
    glGetFloatv(GL_PROJECTION_MATRIX, projectionAfter);
    glGetFloatv(GL_MODELVIEW_MATRIX, modelViewAfter);
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(projectionAfter[i], projectionBefore[i]);
        EXPECT_EQ(modelViewAfter[i], modelViewBefore[i]);
    }
    EXPECT_TRUE(glIsEnabled(GL_BLEND));
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
    EXPECT_FALSE(glIsEnabled(GL_ALPHA_TEST));
    EXPECT_FALSE(glIsEnabled(GL_VERTEX_ARRAY));
    EXPECT_FALSE(glIsEnabled(GL_COLOR_ARRAY));
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_COORD_ARRAY));
    GLint texture = -1;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &texture);
    EXPECT_EQ(texture, 0);
    GLfloat colour[4];
    glGetFloatv(GL_CURRENT_COLOR, colour);
    EXPECT_NEAR(colour[1], 0.9f, k_eps) << "the last string's colour";
    glDisable(GL_BLEND);
}

// A status line longer than the drawing area left of the panel stops at the area's right edge,
// "..." showing it goes on; one that fits is kept whole; a character the font lacks is a "?".
TEST_F(DebugDrawTest, ScreenTextStopsAtTheViewportsRightEdge) {
    render::TextLayer layer;
    layer.SetWindowSize(k_width, k_height);
    glViewport(0, 0, 450, k_height);
    const auto shown = [&layer] {
        std::vector<float> key;
        layer.AppendPendingKey(&key);
        std::string text;
        for (std::size_t at = 3; at < key.size(); at += 6) {  // after the texture: x, y, char
            text += static_cast<char>(key[at]);
        }
        layer.DropPending();
        return text;
    };
    layer.AddScreenText(5, 100, std::string(100, 'x').c_str(), {1.0f, 1.0f, 1.0f});
    int left = 0, bottom = 0, right = 0, top = 0;
    ASSERT_TRUE(layer.PendingBounds(&left, &bottom, &right, &top));
    EXPECT_LE(right, 449);
    EXPECT_GE(right, 449 - 8) << "stopped short of the edge";
    const std::string cut = shown();
    EXPECT_EQ(cut.substr(cut.size() - 3), "...");
    EXPECT_EQ(cut.find_first_not_of('x'), cut.size() - 3);

    layer.AddScreenText(5, 100, "count = 3 \xe2\x80\xa6 \xe4\xb8\xad", {1.0f, 1.0f, 1.0f});
    EXPECT_EQ(shown(), "count = 3 ... ?");
    glViewport(0, 0, k_width, k_height);
}

// A layer of its own makes its glyph texture on its first flush, in a corner of the frame
// being drawn; a window too small for that corner has its text drawn as bitmaps.
struct FirstFlushCase {
    const char* name;
    int windowWidth, windowHeight;  // as the reshape gave them
};

class FirstFlushTest : public DebugDrawTest,
                       public ::testing::WithParamInterface<FirstFlushCase> {};

void PrintTo(const FirstFlushCase& c, std::ostream* os) {
    *os << c.name;
}

TEST_P(FirstFlushTest, LeavesTheFrameAsDrawnAndTheTextAsBitmaps) {
    const FirstFlushCase& c = GetParam();
    // A picture across the corner the glyphs are drawn in, then text over it.
    auto background = [](b2Draw& shapes) {
        for (int i = 0; i < 12; ++i) {
            const float x = -10.0f + 0.9f * i;
            const b2Vec2 box[4] = {{x, -7.5f}, {x + 1.3f, -7.5f}, {x + 1.3f, 0}, {x, 0}};
            shapes.DrawSolidPolygon(box, 4, b2Color(0.9f, 0.1f * i, 0.5f));
        }
    };
    const std::vector<ScreenLine> lines = {{5, 15, "title"},
                                           {2, c.windowHeight - 3, Characters(33, 126)}};
    // The window's edges, where nothing is drawn, are where the reshape says they are.
    glEnable(GL_SCISSOR_TEST);
    glScissor(0, 0, c.windowWidth, c.windowHeight);
    ReferenceDraw reference;
    testsupport::ClearWindow();
    background(reference);
    for (const ScreenLine& line : lines) {
        ReferenceDraw::DrawScreenText(line.x, line.y, AsShown(line, c.windowWidth).c_str(),
                                      c.windowWidth, c.windowHeight);
    }
    const std::vector<unsigned char> expected = testsupport::WindowPixels();

    testsupport::ClearWindow();
    background(reference);
    render::TextLayer layer;
    layer.SetWindowSize(c.windowWidth, c.windowHeight);
    for (const ScreenLine& line : lines) {
        layer.AddScreenText(line.x, line.y, line.text.c_str(), {0.9f, 0.6f, 0.6f});
    }
    layer.Flush();
    glDisable(GL_SCISSOR_TEST);
    EXPECT_TRUE(SamePicture(expected, testsupport::WindowPixels(), 10000));
}

const FirstFlushCase k_firstFlushes[] = {
    {"GlyphTexture", k_width, k_height},
    {"WindowTooSmallForIt", 120, 200},
};

INSTANTIATE_TEST_SUITE_P(Windows, FirstFlushTest, ::testing::ValuesIn(k_firstFlushes),
                         [](const ::testing::TestParamInfo<FirstFlushCase>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(DebugDrawTest, TextSinkCollectsScreenLinesInOrderAndCutsLongOnes) {
    std::vector<std::string> lines;
    draw.SetTextSink(&lines);
    const std::string exact(127, 'x');
    const std::string tooLong(300, 'y');
    draw.DrawString(5, 30, "count = %d", 3);
    draw.DrawString(5, 45, "%s", exact.c_str());
    draw.DrawString(5, 60, "%s", tooLong.c_str());
    draw.DrawString(b2Vec2(0, 0), "world text is not a status line");
    draw.SetTextSink(nullptr);
    draw.DrawString(5, 75, "after");

    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], "count = 3");
    EXPECT_EQ(lines[1], exact);  // 127 characters fit whole
    EXPECT_EQ(lines[2], std::string(127, 'y'));

    // Both kinds of text draw exactly the 127 characters that fit.
    DebugDraw::FlushText();  // what was printed above
    testsupport::ClearWindow();
    // The screen line stops at the window's right edge, as every screen line does.
    ReferenceDraw::DrawScreenText(0, 100, AsShown({0, 100, std::string(127, 'y')}, k_width).c_str(),
                                  k_width, k_height);
    ReferenceDraw::DrawWorldText(b2Vec2(-k_halfWidth, 0.0f), std::string(127, 'y').c_str());
    const std::vector<unsigned char> expected = testsupport::WindowPixels();
    testsupport::ClearWindow();
    draw.DrawString(0, 100, "%s", tooLong.c_str());
    draw.DrawString(b2Vec2(-k_halfWidth, 0.0f), "%s", tooLong.c_str());
    DebugDraw::FlushText();
    EXPECT_TRUE(SamePicture(expected, testsupport::WindowPixels(), 1000));
}

// A batch against drawing call by call: the same sequence of calls, drawn both ways, must give
// the same pixels.
struct BatchCase {
    const char* name;
    void (*draw)(DebugDraw& draw);
    bool tilted;  // the world plane tilted away in perspective: no flat pixel mapping
};

void PrintTo(const BatchCase& c, std::ostream* os) {
    *os << c.name;
}

class DebugDrawBatchTest : public DebugDrawTest, public ::testing::WithParamInterface<BatchCase> {
protected:
    std::vector<unsigned char> Picture(bool batched) {
        testsupport::ClearWindow();
        if (GetParam().tilted) {
            glMatrixMode(GL_PROJECTION);
            glLoadIdentity();
            glFrustum(-1.0, 1.0, -0.75, 0.75, 1.0, 30.0);
            glMatrixMode(GL_MODELVIEW);
            glLoadIdentity();
            glTranslatef(0.0f, 0.0f, -12.0f);
            glRotatef(-40.0f, 1.0f, 0.0f, 0.0f);
        }
        if (batched) {
            draw.BeginBatch();
        }
        GetParam().draw(draw);
        if (batched) {
            draw.EndBatch();
        }
        DebugDraw::FlushText();
        return testsupport::WindowPixels();
    }
};

TEST_P(DebugDrawBatchTest, GivesThePixelsOfDrawingCallByCall) {
    const std::vector<unsigned char> expected = Picture(false);
    const std::vector<unsigned char> actual = Picture(true);
    EXPECT_TRUE(SamePicture(expected, actual, 100));
    EXPECT_FALSE(glIsEnabled(GL_BLEND)) << "off again, as after a solid polygon";
}

const b2Color k_red(0.9f, 0.3f, 0.3f);
const b2Color k_green(0.5f, 0.9f, 0.5f);
const b2Color k_blue(0.5f, 0.5f, 0.9f);

void OverlappingSquares(DebugDraw& draw) {
    // Each one's fill lies over the one before: their order shows.
    for (int i = 0; i < 6; ++i) {
        const float x = -6.0f + 1.5f * i;
        const b2Vec2 square[4] = {{x, -2}, {x + 3, -2}, {x + 3, 1}, {x, 1}};
        draw.DrawSolidPolygon(square, 4, i % 2 == 0 ? k_red : k_green);
    }
}

void TouchingRowsAndCircles(DebugDraw& draw) {
    // Rows of touching boxes as the stacking scenes draw them, circles across them, segments
    // and frames on top.
    for (int row = 0; row < 4; ++row) {
        for (int i = 0; i < 12; ++i) {
            const b2Vec2 c(-9.0f + 1.0f * i + 0.5f * row, -6.0f + 1.0f * row);
            const b2Vec2 box[4] = {c + b2Vec2(-0.5f, -0.5f), c + b2Vec2(0.5f, -0.5f),
                                   c + b2Vec2(0.5f, 0.5f), c + b2Vec2(-0.5f, 0.5f)};
            draw.DrawSolidPolygon(box, 4, row % 2 == 0 ? k_red : k_blue);
        }
    }
    for (int i = 0; i < 8; ++i) {
        draw.DrawSolidCircle(b2Vec2(-8.0f + 2.1f * i, -4.0f), 0.9f, b2Vec2(0.6f, 0.8f), k_green);
    }
    draw.DrawSegment(b2Vec2(-10.0f, -5.0f), b2Vec2(10.0f, -3.0f), k_blue);
    draw.DrawCircle(b2Vec2(0.0f, 3.0f), 2.0f, k_red);
    draw.DrawPolygon(std::vector<b2Vec2>{{-3, 2}, {3, 2}, {3, 5}, {-3, 5}}.data(), 4, k_green);
    b2Transform xf(b2Vec2(1.0f, 3.0f), b2Rot(0.3f));
    draw.DrawTransform(xf);
    b2AABB box;
    box.lowerBound.Set(-2.0f, 2.5f);
    box.upperBound.Set(4.0f, 4.5f);
    draw.DrawAABB(&box, k_blue);
}

void PointsAndTextBetweenShapes(DebugDraw& draw) {
    // A point and text come over what was drawn before them and under what comes after.
    const b2Vec2 square[4] = {{-2, -2}, {2, -2}, {2, 2}, {-2, 2}};
    draw.DrawSolidPolygon(square, 4, k_red);
    draw.DrawPoint(b2Vec2(0.0f, 0.0f), 10.0f, b2Color(0.0f, 1.0f, 0.0f));
    draw.DrawString(b2Vec2(-1.5f, -1.0f), "text");
    const b2Vec2 over[4] = {{-1, -1}, {3, -1}, {3, 3}, {-1, 3}};
    draw.DrawSolidPolygon(over, 4, k_blue);
}

void ShapesAcrossTheEdges(DebugDraw& draw) {
    // Cut by the window's edges, or wholly outside it.
    const float x = k_halfWidth, y = k_halfHeight;
    const std::vector<b2Vec2> corners = {{-x, -y}, {x, -y}, {x, y}, {-x, y}};
    for (const b2Vec2& c : corners) {
        const b2Vec2 box[4] = {c + b2Vec2(-1, -1), c + b2Vec2(1, -1), c + b2Vec2(1, 1),
                               c + b2Vec2(-1, 1)};
        draw.DrawSolidPolygon(box, 4, k_green);
        draw.DrawSolidCircle(1.05f * c, 0.5f, b2Vec2(1, 0), k_red);
    }
    draw.DrawSegment(b2Vec2(-x - 1.0f, 0.0f), b2Vec2(x + 1.0f, 0.1f), k_blue);
    const b2Vec2 away[4] = {{30, 30}, {31, 30}, {31, 31}, {30, 31}};
    draw.DrawSolidPolygon(away, 4, k_red);
}

void SegmentRunsAmongFills(DebugDraw& draw) {
    // Runs of segments, as a chain or a joint draws them, crossing themselves, each other in
    // other colours and the fills before and after them: where they cross, the later wins.
    const b2Vec2 square[4] = {{-4, -4}, {0, -4}, {0, 0}, {-4, 0}};
    draw.DrawSolidPolygon(square, 4, k_red);
    b2Vec2 previous(-9.0f, -3.0f);
    for (int i = 1; i <= 40; ++i) {
        const b2Vec2 next(-9.0f + 0.45f * i, -3.0f + 3.0f * std::sin(0.9f * i));
        draw.DrawSegment(previous, next, i % 7 < 4 ? k_blue : k_green);
        previous = next;
    }
    draw.DrawShadedSegment(b2Vec2(-8, 2), k_red, b2Vec2(8, -2), k_green);
    draw.DrawSegment(b2Vec2(-8, -2), b2Vec2(8, 2), k_blue);
    draw.DrawSegment(b2Vec2(8, 2), b2Vec2(-8, -2.5f), k_red);  // back over the one before
    const b2Vec2 over[4] = {{-2, -2}, {2, -2}, {2, 2}, {-2, 2}};
    draw.DrawSolidPolygon(over, 4, k_green);
    draw.DrawSegment(b2Vec2(-3, -3), b2Vec2(3, 3), k_red);
}

void PlankChainUnderJointRuns(DebugDraw& draw) {
    // A bridge: each plank's fill lies over the outline of the one before; the joints' runs
    // of segments cross all the planks, each other and a long slanting segment, with layers
    // of lines alone following one another; boxes come over that segment afterwards.
    for (int i = 0; i < 14; ++i) {
        const float x = -8.0f + 1.1f * i, y = -1.0f + 0.15f * i;
        const b2Vec2 plank[4] = {
            {x, y}, {x + 1.2f, y + 0.1f}, {x + 1.15f, y + 0.55f}, {x - 0.05f, y + 0.45f}};
        draw.DrawSolidPolygon(plank, 4, i % 3 == 0 ? k_red : k_blue);
    }
    const b2Vec2 slantFrom(-9.5f, -7.0f), slantTo(9.0f, 6.2f);
    for (int pass = 0; pass < 3; ++pass) {
        const b2Color colour = pass == 1 ? k_red : k_green;
        draw.DrawSegment(b2Vec2(-40.0f, -30.0f), b2Vec2(-8.0f, -0.8f + 0.1f * pass), colour);
        for (int i = 0; i < 14; ++i) {
            const b2Vec2 anchor(-8.0f + 1.1f * i, -0.7f + 0.15f * i + 0.2f * pass);
            draw.DrawSegment(anchor, anchor + b2Vec2(0.55f, 0.3f), colour);
            draw.DrawSegment(anchor + b2Vec2(0.55f, 0.3f), anchor + b2Vec2(1.1f, 0.15f), colour);
        }
        draw.DrawShadedSegment(slantFrom + b2Vec2(0.0f, 0.05f * pass), k_red, slantTo, k_blue);
        draw.DrawSolidCircle(b2Vec2(9.0f, -6.0f + pass), 0.3f, b2Vec2(1, 0),
                             colour);  // ends the run
    }
    for (float t = 0.1f; t < 1.0f; t += 0.2f) {
        const b2Vec2 c = slantFrom + t * (slantTo - slantFrom);
        const b2Vec2 box[4] = {c + b2Vec2(-0.3f, -0.3f), c + b2Vec2(0.3f, -0.3f),
                               c + b2Vec2(0.3f, 0.3f), c + b2Vec2(-0.3f, 0.3f)};
        draw.DrawSolidPolygon(box, 4, k_green);
    }
}

const BatchCase k_batchCases[] = {
    {"SegmentRunsAmongFills", SegmentRunsAmongFills, false},
    {"PlankChainUnderJointRuns", PlankChainUnderJointRuns, false},
    {"OverlappingSquares", OverlappingSquares, false},
    {"TouchingRowsAndCircles", TouchingRowsAndCircles, false},
    {"PointsAndTextBetweenShapes", PointsAndTextBetweenShapes, false},
    {"ShapesAcrossTheEdges", ShapesAcrossTheEdges, false},
    {"OnATiltedPlane", TouchingRowsAndCircles, true},
};

INSTANTIATE_TEST_SUITE_P(Sequences, DebugDrawBatchTest, ::testing::ValuesIn(k_batchCases),
                         [](const ::testing::TestParamInfo<BatchCase>& info) {
                             return std::string(info.param.name);
                         });

// Discarding, nothing reaches GL from any kind of call, in a batch, in the kept layer or
// outside both, while the status lines still reach the text sink; with discarding off again
// the same drawer draws.
TEST_F(DebugDrawTest, DiscardingDrawsNothingAndStillCollectsTheStatusLines) {
    std::vector<std::string> lines;
    draw.SetTextSink(&lines);
    auto everything = [&] {
        draw.BeginKeptLayer();
        OverlappingSquares(draw);
        draw.EndKeptLayer();
        draw.BeginBatch();
        TouchingRowsAndCircles(draw);
        PointsAndTextBetweenShapes(draw);
        draw.EndBatch();
        ShapesAcrossTheEdges(draw);
        draw.DrawShadedSegment(b2Vec2(-5, -5), k_red, b2Vec2(5, 5), k_green);
        draw.DrawRoundPoint(b2Vec2(1, 1), 5.0f, k_blue);
        draw.DrawBlendedSegment(b2Vec2(-5, 0), b2Vec2(5, 0), b2Color(1, 1, 1, 0.5f));
        draw.DrawString(5, 30, "status %d", 1);
        draw.DrawString(b2Vec2(0, 0), "world text");
        DebugDraw::FlushText();
    };

    draw.SetDiscarding(true);
    EXPECT_TRUE(Capture(everything).empty());
    testsupport::ClearWindow();
    const std::vector<unsigned char> blank = testsupport::WindowPixels();
    everything();
    EXPECT_TRUE(testsupport::WindowPixels() == blank);
    EXPECT_EQ(lines, std::vector<std::string>({"status 1", "status 1"}));  // one a pass

    draw.SetDiscarding(false);
    everything();
    EXPECT_FALSE(testsupport::WindowPixels() == blank);
    draw.SetTextSink(nullptr);
}

// The round point and the blended segment give the pixels of the GL calls that draw them by
// hand, and leave smoothing and blending off, so nothing drawn after them changes.
TEST_F(DebugDrawTest, RoundPointAndBlendedSegmentLeaveSmoothingAndBlendingOff) {
    auto background = [] {
        glColor3f(0.2f, 0.4f, 0.8f);
        glRectf(-3.0f, -3.0f, 3.0f, 3.0f);
    };
    background();
    glEnable(GL_POINT_SMOOTH);
    glPointSize(5.0f);
    glBegin(GL_POINTS);
    glColor3f(0.0f, 1.0f, 0.0f);
    glVertex2f(1.0f, 1.0f);
    glEnd();
    glPointSize(1.0f);
    glDisable(GL_POINT_SMOOTH);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glColor4f(1.0f, 1.0f, 1.0f, 0.5f);
    glBegin(GL_LINES);
    glVertex2f(-5.0f, 0.5f);
    glVertex2f(5.0f, 0.5f);
    glEnd();
    glDisable(GL_BLEND);
    const std::vector<unsigned char> expected = testsupport::WindowPixels();

    testsupport::ClearWindow();
    background();
    draw.DrawRoundPoint(b2Vec2(1.0f, 1.0f), 5.0f, b2Color(0.0f, 1.0f, 0.0f));
    draw.DrawBlendedSegment(b2Vec2(-5.0f, 0.5f), b2Vec2(5.0f, 0.5f), b2Color(1, 1, 1, 0.5f));
    EXPECT_TRUE(SamePicture(expected, testsupport::WindowPixels(), 1000));
    EXPECT_FALSE(glIsEnabled(GL_POINT_SMOOTH));
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    GLfloat size = 0;
    glGetFloatv(GL_POINT_SIZE, &size);
    EXPECT_EQ(size, 1.0f);
}

}  // namespace
