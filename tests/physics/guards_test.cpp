// Checked construction: input the library asserts on is refused instead of ending the process.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "physics/physics.h"

namespace {

// NaN compares false with every number, so a plain range test such as x < 0 would let it pass; the
// cases using it need an explicit check for finite values.
const float k_nan = std::numeric_limits<float>::quiet_NaN();
const float k_inf = std::numeric_limits<float>::infinity();

// One row of the table: the points to hand over and whether they must be taken. The name is
// printed with a failure, since the rows share one test body.
struct PolygonCase {
    const char* name;
    std::vector<b2Vec2> points;
    bool accepted;
};

class PolygonPoints : public ::testing::TestWithParam<PolygonCase> {};

TEST_P(PolygonPoints, AcceptsOnlyWhatTheLibraryCanBuild) {
    const PolygonCase& c = GetParam();
    b2PolygonShape shape;
    // The shape starts as a valid box with its first vertex at (-3, -3), a point that no row
    // contains, so a refused call that had already written vertices would show.
    shape.SetAsBox(3.0f, 3.0f);
    const b2Vec2 firstVertex = shape.m_vertices[0];
    bool ok = physics::SetPolygon(&shape, c.points.data(), int32(c.points.size()));
    EXPECT_EQ(ok, c.accepted) << c.name;
    if (!ok) {
        EXPECT_EQ(shape.m_vertices[0], firstVertex) << "shape changed on failure: " << c.name;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, PolygonPoints,
    ::testing::Values(
        PolygonCase{"triangle", {{0, 0}, {1, 0}, {0, 1}}, true},
        PolygonCase{"eight points",
                    {{1, 0},
                     {0.7f, 0.7f},
                     {0, 1},
                     {-0.7f, 0.7f},
                     {-1, 0},
                     {-0.7f, -0.7f},
                     {0, -1},
                     {0.7f, -0.7f}},
                    true},
        PolygonCase{"two points", {{0, 0}, {1, 0}}, false},
        PolygonCase{"nine points",
                    {{1, 0},
                     {0.7f, 0.7f},
                     {0, 1},
                     {-0.7f, 0.7f},
                     {-1, 0},
                     {-0.7f, -0.7f},
                     {0, -1},
                     {0.7f, -0.7f},
                     {0.9f, -0.3f}},
                    false},
        PolygonCase{"collinear", {{0, 0}, {1, 0}, {2, 0}, {3, 0}}, false},
        PolygonCase{"duplicates", {{0, 0}, {0, 0}, {1, 1}, {1, 1}}, false},
        PolygonCase{"within the weld distance", {{0, 0}, {0.001f, 0}, {0, 0.001f}}, false},
        PolygonCase{"not a number", {{0, 0}, {1, 0}, {k_nan, 1}}, false},
        PolygonCase{"infinite", {{0, 0}, {k_inf, 0}, {0, 1}}, false},
        PolygonCase{"overflowing area", {{-3e38f, -3e38f}, {3e38f, -3e38f}, {0, 3e38f}}, false}));

// Five points give four vertices because (0.5, 0.5) is inside the hull: the edge from (0, 0) to
// (2, 1) passes below it, at y = 0.25. The rest follow counterclockwise from the largest x,
// whatever the input order. Code that pairs data with vertex indices depends on this order.
TEST(PolygonPoints, HullStartsAtTheRightmostPointCounterClockwise) {
    const b2Vec2 points[] = {{0, 0}, {-1, 2}, {2, 1}, {0.5f, 0.5f}, {1, 3}};
    b2PolygonShape shape;
    ASSERT_TRUE(physics::SetPolygon(&shape, points, 5));
    ASSERT_EQ(shape.m_count, 4);
    EXPECT_EQ(shape.m_vertices[0], b2Vec2(2, 1));
    EXPECT_EQ(shape.m_vertices[1], b2Vec2(1, 3));
    EXPECT_EQ(shape.m_vertices[2], b2Vec2(-1, 2));
    EXPECT_EQ(shape.m_vertices[3], b2Vec2(0, 0));
}

// An open chain needs two points and a loop three, so the same two points fail as a loop and
// succeed as a chain. Neighbouring points also have to be further apart than the library's linear
// slop, which 0.001 is not.
TEST(ChainPoints, RefusesPointsTheLibraryAssertsOn) {
    b2ChainShape chain;
    const b2Vec2 one[] = {{0, 0}};
    const b2Vec2 close[] = {{0, 0}, {0.001f, 0}, {1, 0}};
    const b2Vec2 nan[] = {{0, 0}, {k_nan, 0}};
    const b2Vec2 two[] = {{0, 0}, {1, 0}};
    EXPECT_FALSE(physics::CreateChain(&chain, one, 1));
    EXPECT_FALSE(physics::CreateChain(&chain, close, 3));
    EXPECT_FALSE(physics::CreateChain(&chain, nan, 2));
    EXPECT_FALSE(physics::CreateLoop(&chain, two, 2));
    EXPECT_FALSE(physics::CreateLoop(&chain, close, 3));
    EXPECT_EQ(chain.m_count, 0);
    // A chain shape can be made again after a refusal, or after a success.
    EXPECT_TRUE(physics::CreateChain(&chain, two, 2));
    // The plain library asserts that a chain holds no points when it is created, so this repeat
    // checks that the wrapper copes with those from the call before.
    EXPECT_TRUE(physics::CreateChain(&chain, two, 2));

    b2World world(b2Vec2(0, -10));
    b2BodyDef bd;
    b2Body* ground = world.CreateBody(&bd);
    b2ChainShape empty;
    // A chain without points would report a child count of -1, one less than its points, so it
    // must be turned away before the library allocates proxies for it.
    EXPECT_EQ(physics::CreateFixture(ground, &empty, 0.0f), nullptr);
}

// Both bodies sit at the origin and belong to the world, which frees them. The tests count from
// this start: two bodies, no joints, and a unit box of mass 1 on the dynamic body.
struct GuardWorld : ::testing::Test {
    b2World world{b2Vec2(0.0f, -10.0f)};
    b2Body* ground = nullptr;
    b2Body* body = nullptr;

    void SetUp() override {
        b2BodyDef bd;
        ground = world.CreateBody(&bd);
        bd.type = b2_dynamicBody;
        body = world.CreateBody(&bd);
        b2PolygonShape box;
        box.SetAsBox(0.5f, 0.5f);
        physics::CreateFixture(body, &box, 1.0f);
    }
};

TEST_F(GuardWorld, BodyDefinitionsTheLibraryAssertsOnAreRefused) {
    b2BodyDef nanPosition;
    nanPosition.position.Set(k_nan, 0.0f);
    b2BodyDef negativeDamping;
    negativeDamping.linearDamping = -1.0f;
    b2BodyDef unknownType;
    const int seven = 7;  // as a caller casting an unchecked number would store it
    // The enum's values are 0 to 2, and converting 7 to it would be undefined behaviour. Copying
    // the bytes stores the number without a conversion; it relies on the enum being as wide as an
    // int.
    std::memcpy(&unknownType.type, &seven, sizeof seven);
    b2BodyDef infiniteSpin;
    infiniteSpin.angularVelocity = k_inf;
    for (const b2BodyDef* def : {&nanPosition, &negativeDamping, &unknownType, &infiniteSpin}) {
        EXPECT_EQ(physics::CreateBody(&world, *def), nullptr);
    }
    EXPECT_EQ(world.GetBodyCount(), 2);
    // An untouched definition is accepted, so each refusal above comes from the one field that was
    // changed.
    EXPECT_NE(physics::CreateBody(&world, b2BodyDef()), nullptr);
}

TEST_F(GuardWorld, FixtureDefinitionsTheLibraryAssertsOnAreRefused) {
    b2PolygonShape unset;  // no vertices
    b2CircleShape negativeRadius;
    negativeRadius.m_radius = -1.0f;
    b2CircleShape circle;
    circle.m_radius = 1.0f;
    EXPECT_EQ(physics::CreateFixture(body, &unset, 1.0f), nullptr);
    EXPECT_EQ(physics::CreateFixture(body, &negativeRadius, 1.0f), nullptr);
    EXPECT_EQ(physics::CreateFixture(body, &circle, k_nan), nullptr);
    EXPECT_EQ(physics::CreateFixture(body, &circle, -1.0f), nullptr);
    // So small that its mass, or its inertia, has no finite inverse.
    b2BodyDef alone;
    // The body has to be empty: beside a larger fixture the tiny masses would be added to a sum
    // that has a finite inverse.
    alone.type = b2_dynamicBody;
    b2Body* speck = world.CreateBody(&alone);
    b2CircleShape tinyCircle;
    // The mass is pi * r^2, about 1.3e-39, and its inverse, about 8e38, overflows a float.
    tinyCircle.m_radius = 2e-20f;
    EXPECT_EQ(physics::CreateFixture(speck, &tinyCircle, 1.0f), nullptr);
    // Here the mass, about 3e-20, can be inverted, but the inertia, half the mass times r^2, is
    // about 1.6e-40 and cannot.
    tinyCircle.m_radius = 1e-10f;
    EXPECT_EQ(physics::CreateFixture(speck, &tinyCircle, 1.0f), nullptr);
    EXPECT_NE(physics::CreateFixture(body, &circle, 1.0f), nullptr);
}

TEST_F(GuardWorld, MassDataTheLibraryAssertsOnIsRefused) {
    b2MassData before;
    body->GetMassData(&before);
    // The inertia is given about the body origin, and the library subtracts mass * |c|^2 to move
    // it to the centre of mass. Here 1 - 2 * 1 = -1, which is refused; the accepted data further
    // down leaves 3 - 2 * 1 = 1.
    b2MassData tooLittleInertia{2.0f, b2Vec2(1.0f, 0.0f), 1.0f};  // below mass * |c|^2
    b2MassData notANumber{k_nan, b2Vec2(0.0f, 0.0f), 1.0f};
    b2MassData subnormalMass{1e-40f, b2Vec2(0.0f, 0.0f), 1.0f};
    b2MassData subnormalInertia{1.0f, b2Vec2(0.0f, 0.0f), 1e-40f};
    EXPECT_FALSE(physics::SetMassData(body, tooLittleInertia));
    EXPECT_FALSE(physics::SetMassData(body, notANumber));
    EXPECT_FALSE(physics::SetMassData(body, subnormalMass));
    EXPECT_FALSE(physics::SetMassData(body, subnormalInertia));
    EXPECT_FLOAT_EQ(body->GetMass(), before.mass);

    b2MassData fine{2.0f, b2Vec2(1.0f, 0.0f), 3.0f};
    EXPECT_TRUE(physics::SetMassData(body, fine));
    EXPECT_FLOAT_EQ(body->GetMass(), 2.0f);
}

// A tiny circle far from the body origin: alone on a turning dynamic body, its inertia about
// the centre of mass rounds to nothing, and the library asserts when it computes the mass.
b2CircleShape TinyFarCircle() {
    b2CircleShape circle;
    circle.m_radius = 1e-3f;
    // The inertia about the origin is mass * (r^2 / 2 + |p|^2). Floats near |p|^2 = 1e8 are 8
    // apart, so adding r^2 / 2 = 5e-7 changes nothing, and subtracting mass * |p|^2 again leaves
    // no inertia.
    circle.m_p.Set(1e4f, 0.0f);
    return circle;
}

TEST_F(GuardWorld, LaterChangesTheLibraryAssertsOnAreRefused) {
    const b2CircleShape tiny = TinyFarCircle();
    // Taken before the circle is added, because the library puts new fixtures at the head of the
    // list.
    b2Fixture* box = body->GetFixtureList();
    // With the box's mass of 1 the common centre stays about 0.03 from the origin, so the circle's
    // inertia of about 314 is hardly reduced.
    ASSERT_NE(physics::CreateFixture(body, &tiny, 1.0f), nullptr);  // the box carries it
    EXPECT_FALSE(physics::DestroyFixture(body, box)) << "the tiny circle would be left alone";
    EXPECT_EQ(physics::VisibleFixtureCount(body), 2);
    EXPECT_FALSE(physics::DestroyFixture(ground, box)) << "a fixture of another body";

    const b2BodyDef staticDef;
    b2Body* still = world.CreateBody(&staticDef);
    ASSERT_NE(physics::CreateFixture(still, &tiny, 1.0f), nullptr);  // static: no mass yet
    EXPECT_FALSE(physics::SetType(still, b2_dynamicBody));
    EXPECT_EQ(still->GetType(), b2_staticBody);
    // A kinematic body has no mass either, so the lone circle does no harm there.
    EXPECT_TRUE(physics::SetType(still, b2_kinematicBody));

    // Without rotation the library has no inertia to check.
    EXPECT_TRUE(physics::SetFixedRotation(still, true));
    // The same change was refused above; fixing the rotation first is what makes it possible. The
    // order matters, as freeing the rotation afterwards brings the inertia check back.
    EXPECT_TRUE(physics::SetType(still, b2_dynamicBody));
    EXPECT_FALSE(physics::SetFixedRotation(still, false));
    EXPECT_TRUE(still->IsFixedRotation());

    EXPECT_TRUE(physics::DestroyFixture(still, still->GetFixtureList()));
    // With the circle gone there is no inertia left to round away, so the call that failed before
    // now succeeds.
    EXPECT_TRUE(physics::SetFixedRotation(still, false));
}

TEST_F(GuardWorld, JointDefinitionsTheLibraryAssertsOnAreRefused) {
    b2RevoluteJointDef sameBody;
    sameBody.bodyA = body;
    sameBody.bodyB = body;
    EXPECT_EQ(physics::CreateJoint(&world, sameBody), nullptr);

    b2RevoluteJointDef missingBody;
    missingBody.bodyA = ground;
    EXPECT_EQ(physics::CreateJoint(&world, missingBody), nullptr);

    b2PulleyJointDef zeroRatio;
    zeroRatio.Initialize(ground, body, b2Vec2(0, 5), b2Vec2(1, 5), b2Vec2(0, 0), b2Vec2(1, 0),
                         1.0f);
    // Set after Initialize, which itself asserts that the ratio is above zero.
    zeroRatio.ratio = 0.0f;
    EXPECT_EQ(physics::CreateJoint(&world, zeroRatio), nullptr);

    physics::DistanceJointDef distance;
    distance.Initialize(ground, body, b2Vec2(0, 5), b2Vec2(0, 0));
    b2Joint* notRevolute = physics::CreateJoint(&world, distance);
    ASSERT_NE(notRevolute, nullptr);
    b2RevoluteJointDef revolute;
    revolute.Initialize(ground, body, b2Vec2(0, 0));
    b2Joint* hinge = physics::CreateJoint(&world, revolute);
    ASSERT_NE(hinge, nullptr);

    // The library gears revolute and prismatic joints only, so the distance joint is the reason
    // for this refusal.
    b2GearJointDef gearOverDistance;
    gearOverDistance.bodyA = ground;
    gearOverDistance.bodyB = body;
    gearOverDistance.joint1 = hinge;
    gearOverDistance.joint2 = notRevolute;
    EXPECT_EQ(physics::CreateJoint(&world, gearOverDistance), nullptr);

    b2GearJointDef gearOverOneJointTwice = gearOverDistance;
    // Both joints are now of a permitted type, which leaves the repetition as the cause.
    gearOverOneJointTwice.joint2 = hinge;
    EXPECT_EQ(physics::CreateJoint(&world, gearOverOneJointTwice), nullptr);

    physics::MouseJointDef negativeForce;
    negativeForce.bodyA = ground;
    negativeForce.bodyB = body;
    negativeForce.maxForce = -1.0f;
    EXPECT_EQ(physics::CreateJoint(&world, negativeForce), nullptr);

    physics::RopeJointDef rope;
    rope.bodyA = ground;
    rope.bodyB = body;
    rope.maxLength = k_nan;
    EXPECT_EQ(physics::CreateJoint(&world, rope), nullptr);

    // The two are the distance joint and the hinge; no refused definition left a joint behind.
    EXPECT_EQ(world.GetJointCount(), 2);
}

// Creation from inside a world callback would assert: it is refused while the world is locked.
TEST_F(GuardWorld, NothingIsCreatedWhileTheWorldSteps) {
    // The library calls BeginContact during Step, while the world is locked. The tried flag tells
    // a refused creation from a contact that did not happen, since created is null in both cases.
    struct CreateOnContact : b2ContactListener {
        b2World* world = nullptr;
        bool tried = false;
        b2Body* created = nullptr;
        void BeginContact(b2Contact*) override {
            tried = true;
            created = physics::CreateBody(world, b2BodyDef());
        }
    } listener;
    listener.world = &world;
    // The world keeps just the pointer, so the listener has to live as long as the stepping does.
    world.SetContactListener(&listener);
    b2EdgeShape floor;
    physics::SetEdge(&floor, b2Vec2(-5, -1), b2Vec2(5, -1));
    physics::CreateFixture(ground, &floor, 0.0f);
    // The box's underside is 0.5 above the floor and needs about 0.32 seconds, some 19 steps, to
    // fall there, well inside the limit of 60.
    for (int i = 0; i < 60 && !listener.tried; ++i) {
        world.Step(1.0f / 60.0f, 8, 3);
    }
    EXPECT_TRUE(listener.tried);
    EXPECT_EQ(listener.created, nullptr);
}

// What the layer guards against really does end the process with the plain library.
TEST(PlainLibraryDeathTest, DegeneratePolygonAborts) {
    // Declared outside the macro because commas within braces, unlike those within parentheses,
    // would split its arguments.
    const b2Vec2 collinear[] = {{0, 0}, {1, 0}, {2, 0}};
    EXPECT_DEATH(
        {
            b2PolygonShape shape;
            shape.Set(collinear, 3);
        },
        "");
}

TEST(PlainLibraryDeathTest, DestroyingTheFixtureThatCarriesATinyFarOneAborts) {
    // The statement runs in a child process, so the abort does not end the test run. It needs a
    // library built with its asserts on.
    EXPECT_DEATH(
        {
            b2World world(b2Vec2(0, -10));
            b2BodyDef bd;
            bd.type = b2_dynamicBody;
            b2Body* body = world.CreateBody(&bd);
            b2PolygonShape box;
            box.SetAsBox(0.5f, 0.5f);
            b2Fixture* carrier = body->CreateFixture(&box, 1.0f);
            const b2CircleShape tiny = TinyFarCircle();
            body->CreateFixture(&tiny, 1.0f);
            body->DestroyFixture(carrier);
        },
        "");
}

// A default static body is enough, as the library compares the two body pointers when the joint is
// constructed.
TEST(PlainLibraryDeathTest, JointOnOneBodyAborts) {
    EXPECT_DEATH(
        {
            b2World world(b2Vec2(0, -10));
            b2BodyDef bd;
            b2Body* body = world.CreateBody(&bd);
            b2RevoluteJointDef jd;
            jd.bodyA = body;
            jd.bodyB = body;
            world.CreateJoint(&jd);
        },
        "");
}

}  // namespace
