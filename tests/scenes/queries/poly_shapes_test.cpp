// Polygon Shapes: the region query's count and outlines, and the "a" key's toggle of the
// bodies in the even slots.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "scenes/queries/PolyShapes.h"
#include "tests/scenes/queries/dropped_body.h"
#include "tests/scenes/scene_fixture.h"

namespace {

// Counts the outlines a query draws.
class OutlineRecorder : public b2Draw {
public:
    void DrawPolygon(const b2Vec2* vertices, int32 count, const b2Color& color) override {
        // Copies the vertices, since the pointer is only known to be good during the call.
        polygons.push_back(std::vector<b2Vec2>(vertices, vertices + count));
        colors.push_back(color);
    }
    void DrawCircle(const b2Vec2& center, float radius, const b2Color& color) override {
        // Packs the circle into one vector: x and y are the centre and z is the radius.
        circles.push_back(b2Vec3(center.x, center.y, radius));
        colors.push_back(color);
    }
    void DrawSolidPolygon(const b2Vec2*, int32, const b2Color&) override { ++others; }
    void DrawSolidCircle(const b2Vec2&, float, const b2Vec2&, const b2Color&) override { ++others; }
    void DrawSegment(const b2Vec2&, const b2Vec2&, const b2Color&) override { ++others; }
    void DrawTransform(const b2Transform&) override { ++others; }
    void DrawPoint(const b2Vec2&, float, const b2Color&) override { ++others; }

    int Outlines() const { return static_cast<int>(polygons.size() + circles.size()); }

    std::vector<std::vector<b2Vec2>> polygons;
    std::vector<b2Vec3> circles;
    std::vector<b2Color> colors;
    // Calls other than the two outline kinds. A query over the bare ground must leave this at
    // zero.
    int others = 0;
};

class PolyShapesScene : public scenetest::SceneFixture<PolyShapes> {
protected:
    // Drops land at a random x and angle, so each body is moved to a known place before the query.
    b2Body* DropAt(unsigned char key, const b2Vec2& position, float angle = 0.0f) {
        return scenetest::DropAt(*scene, key, position, angle);
    }
};

TEST_F(PolyShapesScene, TheGroundAloneIsCountedButNotOutlined) {
    OutlineRecorder recorder;
    // The ground edge at y = 0 passes through the query circle, so every count in these tests
    // includes one for it.
    EXPECT_EQ(scene->QueryOverlaps(&recorder), 1);
    EXPECT_EQ(recorder.Outlines(), 0);
    EXPECT_EQ(recorder.others, 0);
}

TEST_F(PolyShapesScene, OverlappingCirclesAndPolygonsAreOutlinedWhereTheyAre) {
    DropAt('5', b2Vec2(-1.0f, 1.0f));
    DropAt('4', b2Vec2(1.0f, 1.0f), 0.5f * b2_pi);
    OutlineRecorder recorder;
    EXPECT_EQ(scene->QueryOverlaps(&recorder), 3);  // the two bodies and the ground
    ASSERT_EQ(recorder.circles.size(), 1u);
    EXPECT_NEAR(recorder.circles[0].x, -1.0f, 1e-6f);
    EXPECT_NEAR(recorder.circles[0].y, 1.0f, 1e-6f);
    EXPECT_NEAR(recorder.circles[0].z, 0.5f, 1e-6f);
    ASSERT_EQ(recorder.polygons.size(), 1u);
    ASSERT_EQ(recorder.polygons[0].size(), 4u);
    for (const b2Vec2& v : recorder.polygons[0]) {
        // A box turned by a quarter covers the same square, so each corner is 0.5 from the centre
        // on both axes. Absolute values keep the check independent of which corner comes first.
        EXPECT_NEAR(std::fabs(v.x - 1.0f), 0.5f, 1e-5f);
        EXPECT_NEAR(std::fabs(v.y - 1.0f), 0.5f, 1e-5f);
    }
    for (const b2Color& c : recorder.colors) {
        EXPECT_FLOAT_EQ(c.r, 0.95f);
        EXPECT_FLOAT_EQ(c.g, 0.95f);
        EXPECT_FLOAT_EQ(c.b, 0.6f);
    }
}

TEST_F(PolyShapesScene, ABodyOnlyInTheCirclesBoxIsNotCounted) {
    // Its box meets the query circle's box [-2, 2] x [-0.9, 3.1], the body itself stays
    // clear of the circle.
    DropAt('5', b2Vec2(1.9f, 3.0f));
    OutlineRecorder recorder;
    EXPECT_EQ(scene->QueryOverlaps(&recorder), 1);
    EXPECT_EQ(recorder.Outlines(), 0);
}

TEST_F(PolyShapesScene, AtMostFourOverlapsAreCountedAndOutlined) {
    for (int i = 0; i < 8; ++i) {
        // The eight bodies run from x = -1.4 to 1.4, all inside the query circle, so with the
        // ground there are nine candidates for four places.
        DropAt(i % 2 == 0 ? '4' : '5', b2Vec2(-1.4f + 0.4f * i, 1.0f));
    }
    OutlineRecorder recorder;
    EXPECT_EQ(scene->QueryOverlaps(&recorder), PolyShapes::k_maxOverlaps);
    // The ground, when the query meets it among the first four, takes a place unseen.
    EXPECT_GE(recorder.Outlines(), 3);
    EXPECT_LE(recorder.Outlines(), 4);

    Frame();
    const std::vector<std::string> expected = {"Press 1-5 to drop stuff",
                                               "Press 'a' to (de)activate some bodies",
                                               "Press 'd' to destroy a body"};
    // Comparing the whole list also fixes the order and rules out further lines.
    EXPECT_EQ(lines, expected);
}

TEST_F(PolyShapesScene, ATogglesTheEvenSlotsAndTwiceRestoresEveryBody) {
    for (int i = 0; i < 7; ++i) {
        scene->Keyboard('4');
    }
    // Slot 2 empty, slot 4 already off: 'a' skips the one and turns the other back on.
    scene->World()->DestroyBody(scene->m_droppedBodies[2]);
    scene->m_droppedBodies[2] = nullptr;
    physics::SetActive(scene->m_droppedBodies[4], false);

    const bool before[] = {true, true, false, true, false, true, true};
    // The even slots flip: 0 and 6 go off and 4 comes on, while 1, 3 and 5 keep their state. The
    // entry for slot 2 is a filler, since the check passes over empty slots.
    const bool afterOnce[] = {false, true, false, true, true, true, false};
    // Taking the array by reference with its size makes the compiler reject a table that does not
    // have seven entries.
    auto expectActive = [this](const bool(&expected)[7], const char* when) {
        for (int slot = 0; slot < 7; ++slot) {
            if (scene->m_droppedBodies[slot] != nullptr) {
                EXPECT_EQ(physics::IsActive(scene->m_droppedBodies[slot]), expected[slot])
                    << when << ", slot " << slot;
            }
        }
    };
    expectActive(before, "before");
    scene->Keyboard('a');
    expectActive(afterOnce, "after one press");
    EXPECT_EQ(scene->m_droppedBodies[2], nullptr);
    scene->Keyboard('a');
    expectActive(before, "after two presses");
}

TEST_F(PolyShapesScene, SwitchedOffBodiesAreLeftOutOfTheQuery) {
    DropAt('4', b2Vec2(-1.0f, 1.0f));  // slot 0: toggled
    DropAt('5', b2Vec2(1.0f, 1.0f));   // slot 1: never toggled
    scene->Keyboard('a');
    OutlineRecorder recorder;
    // The box in slot 0 is off, which leaves the circle and the ground. The box also draws no
    // outline.
    EXPECT_EQ(scene->QueryOverlaps(&recorder), 2);
    EXPECT_EQ(recorder.circles.size(), 1u);
    EXPECT_EQ(recorder.polygons.size(), 0u);
    scene->Keyboard('a');
    // Switching the box back on returns it to the query. Only the count is checked, because the
    // recorder still holds the outline from the first query.
    EXPECT_EQ(scene->QueryOverlaps(&recorder), 3);
}

}  // namespace
