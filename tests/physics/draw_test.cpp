// The world's debug picture: which b2Draw calls a small world produces, by the flags.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <ostream>
#include <vector>

#include "physics/physics.h"
#include "tests/support/bodies.h"

namespace {

using testsupport::AddBody;

// One value for each b2Draw method that RecordingDraw overrides, so that no call goes unrecorded.
enum class Kind { Polygon, SolidPolygon, Circle, SolidCircle, Segment, Transform, Point };

// One flat record serves all kinds of call, so a reader has to pick the kind first: axis has
// meaning only for SolidCircle, xf only for Transform, and a Transform call has no points to
// index.
struct Call {
    Kind kind;
    std::vector<b2Vec2> points;  // vertices, a centre, segment ends or a point
    float radius = 0.0f;         // circles; point size for points
    b2Vec2 axis{0.0f, 0.0f};
    b2Color colour{0.0f, 0.0f, 0.0f};
    b2Transform xf;
};

// Records every call with its arguments.
class RecordingDraw : public b2Draw {
public:
    std::vector<Call> calls;

    // The vertices are copied, because the array belongs to the caller and need not outlive the
    // call. The two pointers select the vector's range constructor, so a count of 0 gives an empty
    // list.
    void DrawPolygon(const b2Vec2* vertices, int32 count, const b2Color& colour) override {
        calls.push_back({Kind::Polygon, {vertices, vertices + count}, 0.0f, {}, colour, {}});
    }
    void DrawSolidPolygon(const b2Vec2* vertices, int32 count, const b2Color& colour) override {
        calls.push_back({Kind::SolidPolygon, {vertices, vertices + count}, 0.0f, {}, colour, {}});
    }
    void DrawCircle(const b2Vec2& centre, float radius, const b2Color& colour) override {
        calls.push_back({Kind::Circle, {centre}, radius, {}, colour, {}});
    }
    void DrawSolidCircle(const b2Vec2& centre, float radius, const b2Vec2& axis,
                         const b2Color& colour) override {
        calls.push_back({Kind::SolidCircle, {centre}, radius, axis, colour, {}});
    }
    // Unlike the pointer pair of the polygons, these braces hold two b2Vec2 values, so the vector
    // gets exactly the two ends, in the order they were passed. Tests that check direction rely on
    // that.
    void DrawSegment(const b2Vec2& p1, const b2Vec2& p2, const b2Color& colour) override {
        calls.push_back({Kind::Segment, {p1, p2}, 0.0f, {}, colour, {}});
    }
    void DrawTransform(const b2Transform& xf) override {
        calls.push_back({Kind::Transform, {}, 0.0f, {}, {}, xf});
    }
    // The point size goes into radius, as the record has no field of its own for it.
    void DrawPoint(const b2Vec2& p, float size, const b2Color& colour) override {
        calls.push_back({Kind::Point, {p}, size, {}, colour, {}});
    }

    // Returns copies in the order the calls were made. Tests index the result to check drawing
    // order, and it stays valid when calls is cleared for another drawing.
    std::vector<Call> Of(Kind kind) const {
        std::vector<Call> found;
        std::copy_if(calls.begin(), calls.end(), std::back_inserter(found),
                     [kind](const Call& c) { return c.kind == kind; });
        return found;
    }
};

// The first five are chosen by a body's state; the other three belong to joints, bounding boxes
// and contact pairs whatever the state. SameColour compares them exactly, so a changed shade has
// to be changed here too.
const b2Color k_static(0.5f, 0.9f, 0.5f);
const b2Color k_kinematic(0.5f, 0.5f, 0.9f);
const b2Color k_sleeping(0.6f, 0.6f, 0.6f);
const b2Color k_awake(0.9f, 0.7f, 0.7f);
const b2Color k_disabled(0.5f, 0.5f, 0.3f);
const b2Color k_joint(0.5f, 0.8f, 0.8f);
const b2Color k_box(0.9f, 0.3f, 0.9f);
const b2Color k_pair(0.3f, 0.9f, 0.9f);

constexpr float k_tolerance = 1e-5f;

::testing::AssertionResult Near(const b2Vec2& actual, const b2Vec2& expected) {
    // A NaN coordinate makes the distance NaN, the comparison false and the result a failure. The
    // result also converts to bool, which lets IsSegment combine several of them.
    if (b2Distance(actual, expected) <= k_tolerance) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "(" << actual.x << ", " << actual.y << ") is not ("
                                         << expected.x << ", " << expected.y << ")";
}

::testing::AssertionResult SameColour(const b2Color& actual, const b2Color& expected) {
    // Only red, green and blue count; alpha is ignored. Exact equality works because the colours
    // are passed along as constants and not computed.
    if (actual.r == expected.r && actual.g == expected.g && actual.b == expected.b) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure()
           << "colour (" << actual.r << ", " << actual.g << ", " << actual.b << ") is not ("
           << expected.r << ", " << expected.g << ", " << expected.b << ")";
}

// A segment between the two points, drawn either way round.
bool IsSegment(const Call& c, const b2Vec2& a, const b2Vec2& b) {
    // The kind is tested first, so that the two points are read only from a record that has two; a
    // circle's record holds just its centre.
    return c.kind == Kind::Segment && ((Near(c.points[0], a) && Near(c.points[1], b)) ||
                                       (Near(c.points[0], b) && Near(c.points[1], a)));
}

// One body of each state over a static ground that carries a two-sided chain of 4 segments,
// a plain edge and an edge with neighbours (two-sided, with a hidden back side too). The
// awake circle lies just above the chain's third segment, so the broad phase pairs it with
// that segment (and with its back side).
struct DrawnWorld : ::testing::Test {
    // Gravity is zero so that the circle above the chain and the bodies in the air stay where
    // SetUp puts them.
    b2World world{b2Vec2(0.0f, 0.0f)};
    RecordingDraw draw;
    b2Body* ground = nullptr;
    b2Body* kinematic = nullptr;
    b2Body* sleeping = nullptr;
    b2Body* disabled = nullptr;
    b2Body* awake = nullptr;

    const std::vector<b2Vec2> chainPoints = {
        {-10.0f, 0.0f}, {-5.0f, 0.0f}, {0.0f, 0.0f}, {5.0f, 0.0f}, {10.0f, 0.0f}};

    void SetUp() override {
        world.SetDebugDraw(&draw);
        // The order of creation is part of the expectations, as the world lists its newest body
        // first: awake, disabled, sleeping, kinematic, ground. Creating the bodies in another
        // order breaks the tests that index circles, polygons or frames.
        ground = AddBody(&world, b2_staticBody, b2Vec2(0.0f, 0.0f));
        b2ChainShape chain;
        ASSERT_TRUE(physics::CreateChain(&chain, chainPoints.data(), int32(chainPoints.size())));
        ASSERT_NE(physics::CreateFixture(ground, &chain, 0.0f), nullptr);
        b2EdgeShape edge;
        ASSERT_TRUE(physics::SetEdge(&edge, b2Vec2(-10.0f, -5.0f), b2Vec2(10.0f, -5.0f)));
        ASSERT_NE(physics::CreateFixture(ground, &edge, 0.0f), nullptr);
        const b2Vec2 before(-12.0f, -10.0f), after(12.0f, -10.0f);
        // The same shape object is set again for the second edge. The neighbours on both ends lie
        // on the line of the edge itself.
        ASSERT_TRUE(physics::SetEdge(&edge, b2Vec2(-10.0f, -10.0f), b2Vec2(10.0f, -10.0f), &before,
                                     &after));
        ASSERT_NE(physics::CreateFixture(ground, &edge, 0.0f), nullptr);

        b2PolygonShape box;
        box.SetAsBox(0.5f, 0.5f);
        kinematic = AddBody(&world, b2_kinematicBody, b2Vec2(-5.0f, 5.0f));
        ASSERT_NE(physics::CreateFixture(kinematic, &box, 1.0f), nullptr);
        sleeping = AddBody(&world, b2_dynamicBody, b2Vec2(0.0f, 5.0f));
        ASSERT_NE(physics::CreateFixture(sleeping, &box, 1.0f), nullptr);
        sleeping->SetAwake(false);

        b2CircleShape circle;
        circle.m_radius = 0.5f;
        disabled = AddBody(&world, b2_dynamicBody, b2Vec2(5.0f, 5.0f));
        ASSERT_NE(physics::CreateFixture(disabled, &circle, 1.0f), nullptr);
        // A disabled body leaves the broad phase, so it has no bounding box and no pairs, but its
        // shape and its centre of mass are still expected in the picture.
        physics::SetActive(disabled, false);

        // Turned a quarter turn, with the circle off the body's origin: the centre, the
        // axis and the centre of mass all show the rotation.
        awake = AddBody(&world, b2_dynamicBody, b2Vec2(2.5f, 0.4f), 0.5f * b2_pi);
        // The quarter turn takes the local offset (0.25, 0) to (0, 0.25), so the circle's centre
        // is at (2.5, 0.65) and its lowest point at 0.15. That gap is less than the two box
        // margins of 0.1 together, so the boxes overlap although the shapes do not touch.
        circle.m_p.Set(0.25f, 0.0f);
        ASSERT_NE(physics::CreateFixture(awake, &circle, 1.0f), nullptr);

        // A zero-length step finds the new broad-phase pairs and moves nothing.
        world.Step(0.0f, 8, 3);
        // Guards the premise of the colour tests: creating the fixtures and stepping must have
        // left both bodies in the state they are named for.
        ASSERT_TRUE(awake->IsAwake());
        ASSERT_FALSE(sleeping->IsAwake());
    }

    // Earlier calls are dropped first, so the record holds one drawing only. SetFlags replaces the
    // old flags, so nothing carries over from a previous call.
    void Draw(uint32 flags) {
        draw.calls.clear();
        draw.SetFlags(flags);
        physics::DrawDebugData(&world);
    }
};

TEST_F(DrawnWorld, ShapesTakeTheirBodyStateColour) {
    Draw(b2Draw::e_shapeBit);

    const auto circles = draw.Of(Kind::SolidCircle);
    ASSERT_EQ(circles.size(), 2u);
    // Bodies are listed newest first.
    EXPECT_TRUE(SameColour(circles[0].colour, k_awake));
    // The body's position is (2.5, 0.4); the turned offset adds 0.25 in y. A drawing that forgot
    // the rotation would put the centre at (2.75, 0.4).
    EXPECT_TRUE(Near(circles[0].points[0], b2Vec2(2.5f, 0.65f)));
    EXPECT_FLOAT_EQ(circles[0].radius, 0.5f);
    // The axis is the body's local x direction, which a quarter turn points straight up.
    EXPECT_TRUE(Near(circles[0].axis, b2Vec2(0.0f, 1.0f)));
    EXPECT_TRUE(SameColour(circles[1].colour, k_disabled));
    EXPECT_TRUE(Near(circles[1].points[0], b2Vec2(5.0f, 5.0f)));

    const auto polygons = draw.Of(Kind::SolidPolygon);
    ASSERT_EQ(polygons.size(), 2u);
    EXPECT_TRUE(SameColour(polygons[0].colour, k_sleeping));
    EXPECT_TRUE(SameColour(polygons[1].colour, k_kinematic));
    // The kinematic box is centred at (-5, 5) with half sides of 0.5. The corners run
    // counter-clockwise from the lower left, the order in which SetAsBox lays them out.
    const b2Vec2 corners[4] = {{-5.5f, 4.5f}, {-4.5f, 4.5f}, {-4.5f, 5.5f}, {-5.5f, 5.5f}};
    ASSERT_EQ(polygons[1].points.size(), 4u);
    for (int i = 0; i < 4; ++i) {
        EXPECT_TRUE(Near(polygons[1].points[i], corners[i])) << "corner " << i;
    }

    // Every segment in this picture comes from the ground's chain and edges, so all of them take
    // the static colour.
    for (const Call& segment : draw.Of(Kind::Segment)) {
        EXPECT_TRUE(SameColour(segment.colour, k_static));
    }
}

// Two-sided chains and edges are plain segments: no end points, and the hidden back sides
// are not drawn again.
TEST_F(DrawnWorld, ChainsAndEdgesArePlainSegmentsDrawnOnce) {
    Draw(b2Draw::e_shapeBit);

    EXPECT_TRUE(draw.Of(Kind::Point).empty());
    EXPECT_TRUE(draw.Of(Kind::Circle).empty());
    const auto segments = draw.Of(Kind::Segment);
    std::vector<std::pair<b2Vec2, b2Vec2>> expected = {
        {{-10.0f, -10.0f}, {10.0f, -10.0f}},  // the edge with neighbours
        {{-10.0f, -5.0f}, {10.0f, -5.0f}},    // the plain edge
    };
    // Five points give four pairs of neighbours, which with the two edges makes six segments.
    for (size_t i = 1; i < chainPoints.size(); ++i) {
        expected.push_back({chainPoints[i - 1], chainPoints[i]});
    }
    // Equal totals and a count of exactly one for each expected segment leave no room for a
    // duplicate or a stray line, such as a back side drawn as well.
    ASSERT_EQ(segments.size(), expected.size());
    for (const auto& ends : expected) {
        const auto count = std::count_if(segments.begin(), segments.end(), [&](const Call& c) {
            return IsSegment(c, ends.first, ends.second);
        });
        EXPECT_EQ(count, 1) << "(" << ends.first.x << ", " << ends.first.y << ") to ("
                            << ends.second.x << ", " << ends.second.y << ")";
    }
}

TEST(DrawnLoop, ClosesWithOneSegmentPerSide) {
    b2World world(b2Vec2(0.0f, 0.0f));
    RecordingDraw draw;
    world.SetDebugDraw(&draw);
    draw.SetFlags(b2Draw::e_shapeBit);
    b2Body* ground = AddBody(&world, b2_staticBody, b2Vec2(0.0f, 0.0f));
    const b2Vec2 square[4] = {{0.0f, 0.0f}, {4.0f, 0.0f}, {4.0f, 4.0f}, {0.0f, 4.0f}};
    b2ChainShape loop;
    ASSERT_TRUE(physics::CreateLoop(&loop, square, 4));
    ASSERT_NE(physics::CreateFixture(ground, &loop, 0.0f), nullptr);

    physics::DrawDebugData(&world);

    // All calls are counted, not only segments, so a marker at a vertex would fail here too.
    ASSERT_EQ(draw.calls.size(), 4u);
    for (int i = 0; i < 4; ++i) {
        // The remainder joins the last side to the start: for i = 3 it runs from square[3] to
        // square[0].
        EXPECT_TRUE(IsSegment(draw.calls[i], square[i], square[(i + 1) % 4])) << "side " << i;
    }
}

// How many calls of each kind each flag adds for this world.
struct FlagCase {
    const char* name;
    uint32 flags;
    // The rows of the table fill these in this order. The row for shapes, 2, 2, 6, 0, 0, means two
    // solid circles, two solid polygons, six segments, and no outlines or transforms.
    size_t solidCircles, solidPolygons, segments, polygons, transforms;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name in messages
// instead of the raw bytes of the struct.
void PrintTo(const FlagCase& c, std::ostream* os) {
    *os << c.name;
}

class DrawnWorldFlags : public DrawnWorld, public ::testing::WithParamInterface<FlagCase> {};

// SetUp builds the world anew for each case, so the counts do not depend on the cases before. With
// every flag on, the segments add up to 7: six from shapes and one from the pair.
TEST_P(DrawnWorldFlags, DrawOnlyWhatTheFlagsSelect) {
    const FlagCase& c = GetParam();
    Draw(c.flags);
    EXPECT_EQ(draw.Of(Kind::SolidCircle).size(), c.solidCircles);
    EXPECT_EQ(draw.Of(Kind::SolidPolygon).size(), c.solidPolygons);
    EXPECT_EQ(draw.Of(Kind::Segment).size(), c.segments);
    EXPECT_EQ(draw.Of(Kind::Polygon).size(), c.polygons);
    EXPECT_EQ(draw.Of(Kind::Transform).size(), c.transforms);
    EXPECT_TRUE(draw.Of(Kind::Point).empty());
    EXPECT_TRUE(draw.Of(Kind::Circle).empty());
}

// Boxes: one per child of each visible fixture of the enabled bodies (the chain's 4, two
// edges, two boxes and the awake circle). Centres of mass: one per body, disabled included.
// Pairs: the awake circle with the chain segment below it, once.
INSTANTIATE_TEST_SUITE_P(
    Flags, DrawnWorldFlags,
    ::testing::Values(FlagCase{"nothing", 0, 0, 0, 0, 0, 0},
                      FlagCase{"shapes", b2Draw::e_shapeBit, 2, 2, 6, 0, 0},
                      FlagCase{"boxes", b2Draw::e_aabbBit, 0, 0, 0, 9, 0},
                      FlagCase{"pairs", b2Draw::e_pairBit, 0, 0, 1, 0, 0},
                      FlagCase{"centres", b2Draw::e_centerOfMassBit, 0, 0, 0, 0, 5},
                      FlagCase{"everything", 0x1f, 2, 2, 7, 9, 5}),
    [](const ::testing::TestParamInfo<FlagCase>& info) { return info.param.name; });

TEST_F(DrawnWorld, BoundingBoxesAreTheBroadPhaseFatBoxes) {
    Draw(b2Draw::e_aabbBit);
    const auto boxes = draw.Of(Kind::Polygon);
    // The kinematic unit box: its polygon skin and the tree's margin around it.
    const float half = 0.5f + b2_polygonRadius + b2_aabbExtension;
    // With a skin of 0.01 and a margin of 0.1, half is 0.61, so the lower left corner is (-5.61,
    // 4.39).
    const b2Vec2 corners[4] = {{-5.0f - half, 5.0f - half},
                               {-5.0f + half, 5.0f - half},
                               {-5.0f + half, 5.0f + half},
                               {-5.0f - half, 5.0f + half}};
    // The box is found by its lower left corner, so the test does not depend on the order in which
    // boxes are drawn.
    const auto kinematicBox = std::find_if(boxes.begin(), boxes.end(), [&](const Call& c) {
        return c.points.size() == 4 && Near(c.points[0], corners[0]);
    });
    ASSERT_NE(kinematicBox, boxes.end());
    for (int i = 0; i < 4; ++i) {
        EXPECT_TRUE(Near(kinematicBox->points[i], corners[i])) << "corner " << i;
    }
    // Points 0 and 2 are the lower left and upper right corners, so the comparisons below ask
    // whether the box contains (5, 5).
    for (const Call& box : boxes) {
        EXPECT_TRUE(SameColour(box.colour, k_box));
        // Nothing around the disabled circle at (5, 5).
        EXPECT_FALSE(box.points[0].x < 5.0f && box.points[2].x > 5.0f && box.points[0].y < 5.0f &&
                     box.points[2].y > 5.0f);
    }
}

TEST_F(DrawnWorld, CentresOfMassAreBodyFramesAtTheCentre) {
    Draw(b2Draw::e_centerOfMassBit);
    const auto frames = draw.Of(Kind::Transform);
    // One frame for each body, the disabled one and the ground without mass included. The size is
    // checked before frames[4] is read.
    ASSERT_EQ(frames.size(), 5u);
    // The awake body (newest, listed first): at its circle's centre, turned a quarter turn.
    EXPECT_TRUE(Near(frames[0].xf.p, b2Vec2(2.5f, 0.65f)));
    EXPECT_NEAR(frames[0].xf.q.GetAngle(), 0.5f * b2_pi, k_tolerance);
    EXPECT_TRUE(Near(frames[4].xf.p, b2Vec2(0.0f, 0.0f)));  // the ground
}

TEST_F(DrawnWorld, PairJoinsTheCentresOfTheTwoBoxes) {
    Draw(b2Draw::e_pairBit);
    const auto segments = draw.Of(Kind::Segment);
    ASSERT_EQ(segments.size(), 1u);
    // The chain segment from (0, 0) to (5, 0) has its box centred at (2.5, 0), and the circle's
    // box is centred at (2.5, 0.65). The margins grow a box equally on opposite sides and so leave
    // its centre in place.
    EXPECT_TRUE(IsSegment(segments[0], b2Vec2(2.5f, 0.0f), b2Vec2(2.5f, 0.65f)));
    EXPECT_TRUE(SameColour(segments[0].colour, k_pair));
}

// The world never gets a drawer, so the test passes simply by returning from the call.
TEST(DrawnWithoutDrawer, DrawsNothingAndDoesNotCrash) {
    b2World world(b2Vec2(0.0f, -10.0f));
    AddBody(&world, b2_dynamicBody, b2Vec2(0.0f, 0.0f));
    physics::DrawDebugData(&world);
}

// --- joints ---

// A ground body at the origin and two dynamic bodies at (-2, 4) and (2, 4).
struct DrawnJoint : ::testing::Test {
    // No test steps this world, so the joints are drawn with the bodies exactly where SetUp placed
    // them.
    b2World world{b2Vec2(0.0f, 0.0f)};
    RecordingDraw draw;
    b2Body* ground = nullptr;
    b2Body* left = nullptr;
    b2Body* right = nullptr;

    void SetUp() override {
        world.SetDebugDraw(&draw);
        ground = AddBody(&world, b2_staticBody, b2Vec2(0.0f, 0.0f));
        left = AddBody(&world, b2_dynamicBody, b2Vec2(-2.0f, 4.0f));
        right = AddBody(&world, b2_dynamicBody, b2Vec2(2.0f, 4.0f));
        b2CircleShape circle;
        circle.m_radius = 0.5f;
        physics::CreateFixture(left, &circle, 1.0f);
        physics::CreateFixture(right, &circle, 1.0f);
    }

    // Returns every recorded call, not only segments, so something else drawn for a joint would
    // upset the expected count.
    std::vector<Call> DrawJoints() {
        draw.SetFlags(b2Draw::e_jointBit);
        draw.calls.clear();
        physics::DrawDebugData(&world);
        return draw.calls;
    }
};

struct JointCase {
    const char* name;
    // A function and not a finished joint, because the parameters are built before SetUp has made
    // the world and the bodies that the joint needs.
    b2Joint* (*create)(DrawnJoint&);
    std::vector<std::pair<b2Vec2, b2Vec2>> segments;  // in drawing order
};

void PrintTo(const JointCase& c, std::ostream* os) {
    *os << c.name;
}

class DrawnJoints : public DrawnJoint, public ::testing::WithParamInterface<JointCase> {};

// Compares the ends in their given direction, unlike IsSegment. A case with an empty list passes
// only if nothing at all is drawn.
TEST_P(DrawnJoints, AsPlainSegmentsInTheJointColour) {
    const JointCase& c = GetParam();
    ASSERT_NE(c.create(*this), nullptr);
    const auto calls = DrawJoints();
    ASSERT_EQ(calls.size(), c.segments.size());
    for (size_t i = 0; i < calls.size(); ++i) {
        ASSERT_EQ(calls[i].kind, Kind::Segment) << "call " << i;
        EXPECT_TRUE(Near(calls[i].points[0], c.segments[i].first)) << "call " << i;
        EXPECT_TRUE(Near(calls[i].points[1], c.segments[i].second)) << "call " << i;
        EXPECT_TRUE(SameColour(calls[i].colour, k_joint)) << "call " << i;
    }
}

// Both bodies meet at the anchor (0, 6), so the middle one of the three expected segments has no
// length.
b2Joint* Revolute(DrawnJoint& w) {
    b2RevoluteJointDef jd;
    jd.Initialize(w.left, w.right, b2Vec2(0.0f, 6.0f));
    return physics::CreateJoint(&w.world, jd);
}

b2Joint* Prismatic(DrawnJoint& w) {
    b2PrismaticJointDef jd;
    jd.Initialize(w.ground, w.right, b2Vec2(1.0f, 1.0f), b2Vec2(1.0f, 0.0f));
    return physics::CreateJoint(&w.world, jd);
}

// The anchors are the facing points of the two circles: -2 + 0.5 = -1.5 and 2 - 0.5 = 1.5. The one
// expected segment joins them and leaves out the bodies' origins.
b2Joint* Distance(DrawnJoint& w) {
    physics::DistanceJointDef jd;
    jd.Initialize(w.left, w.right, b2Vec2(-1.5f, 4.0f), b2Vec2(1.5f, 4.0f));
    return physics::CreateJoint(&w.world, jd);
}

// These anchors are local: on the left body at (-2, 4), the offset (0.5, 0) becomes (-1.5, 4) in
// the world. The anchors are about 4.27 apart, so a rope of 6 is slack.
b2Joint* Rope(DrawnJoint& w) {
    physics::RopeJointDef jd;
    jd.bodyA = w.ground;
    jd.bodyB = w.left;
    jd.localAnchorA.Set(0.0f, 8.0f);
    jd.localAnchorB.Set(0.5f, 0.0f);
    jd.maxLength = 6.0f;
    return physics::CreateJoint(&w.world, jd);
}

// The body anchors at y = 4.5 are the tops of the circles. The drawing takes each side from its
// fixed point at y = 10 down to the body, then joins the two fixed points.
b2Joint* Pulley(DrawnJoint& w) {
    b2PulleyJointDef jd;
    jd.Initialize(w.left, w.right, b2Vec2(-2.0f, 10.0f), b2Vec2(2.0f, 10.0f), b2Vec2(-2.0f, 4.5f),
                  b2Vec2(2.0f, 4.5f), 1.0f);
    return physics::CreateJoint(&w.world, jd);
}

// The target (3, 5) differs from the body's centre (2, 4), so a line drawn between them would have
// a visible length; the case expects none.
b2Joint* Mouse(DrawnJoint& w) {
    physics::MouseJointDef jd;
    jd.bodyA = w.ground;
    jd.bodyB = w.right;
    jd.target.Set(3.0f, 5.0f);
    jd.maxForce = 100.0f;
    return physics::CreateJoint(&w.world, jd);
}

// Every joint without a drawing of its own goes from body A's origin to its anchor, across
// to body B's anchor, and from body B's origin to that anchor (a rope too).
INSTANTIATE_TEST_SUITE_P(
    Kinds, DrawnJoints,
    ::testing::Values(JointCase{"revolute",
                                Revolute,
                                {{{-2.0f, 4.0f}, {0.0f, 6.0f}},
                                 {{0.0f, 6.0f}, {0.0f, 6.0f}},
                                 {{2.0f, 4.0f}, {0.0f, 6.0f}}}},
                      JointCase{"prismatic",
                                Prismatic,
                                {{{0.0f, 0.0f}, {1.0f, 1.0f}},
                                 {{1.0f, 1.0f}, {1.0f, 1.0f}},
                                 {{2.0f, 4.0f}, {1.0f, 1.0f}}}},
                      JointCase{"rope",
                                Rope,
                                {{{0.0f, 0.0f}, {0.0f, 8.0f}},
                                 {{0.0f, 8.0f}, {-1.5f, 4.0f}},
                                 {{-2.0f, 4.0f}, {-1.5f, 4.0f}}}},
                      JointCase{"distance", Distance, {{{-1.5f, 4.0f}, {1.5f, 4.0f}}}},
                      JointCase{"pulley",
                                Pulley,
                                {{{-2.0f, 10.0f}, {-2.0f, 4.5f}},
                                 {{2.0f, 10.0f}, {2.0f, 4.5f}},
                                 {{-2.0f, 10.0f}, {2.0f, 10.0f}}}},
                      JointCase{"mouse", Mouse, {}}),
    [](const ::testing::TestParamInfo<JointCase>& info) { return info.param.name; });

// Joints are drawn newest first, and only with the joint flag.
TEST_F(DrawnJoint, EachJointOnlyWithTheJointFlag) {
    ASSERT_NE(Revolute(*this), nullptr);
    ASSERT_NE(Distance(*this), nullptr);
    ASSERT_NE(Mouse(*this), nullptr);
    const auto calls = DrawJoints();
    // The mouse joint adds nothing, the distance joint one segment and the revolute joint three.
    // The distance joint was made after the revolute one, so its segment comes first.
    ASSERT_EQ(calls.size(), 4u);
    EXPECT_TRUE(IsSegment(calls[0], b2Vec2(-1.5f, 4.0f), b2Vec2(1.5f, 4.0f)));
    EXPECT_TRUE(IsSegment(calls[1], b2Vec2(-2.0f, 4.0f), b2Vec2(0.0f, 6.0f)));

    draw.calls.clear();
    // The pair flag is left out because pairs are drawn as segments too. The fixtures here are all
    // circles, so a segment found under these flags could only come from a joint.
    draw.SetFlags(b2Draw::e_shapeBit | b2Draw::e_aabbBit | b2Draw::e_centerOfMassBit);
    physics::DrawDebugData(&world);
    EXPECT_TRUE(draw.Of(Kind::Segment).empty());
}

}  // namespace
