// What the filtering and shape scenes build: body, fixture and joint counts, and the
// dynamic bodies each scene starts with, as the scenes are described.
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>

#include "scenes/collision/CharacterCollision.h"
#include "scenes/collision/CollisionFiltering.h"
#include "scenes/collision/CompoundShapes.h"
#include "scenes/collision/EdgeTest.h"
#include "scenes/collision/ShapeEditing.h"
#include "tests/scenes/scene_fixture.h"

namespace {

using CreateScene = ::Test* (*)();

// One row holds a scene's factory and the world it should leave behind. The counts are taken
// before any frame is stepped, so they describe construction alone; a body, fixture or joint added
// to a scene has to be added to its row too.
struct SceneCounts {
    const char* name;
    CreateScene create;
    int bodies;  // the base's ground body included
    // Does not follow from the body count. In CompoundShapes the shapes listed below make 3 * 10 *
    // 2 + 3 = 63 fixtures on 31 bodies, and the two bodies left of the 33 account for the one
    // remaining fixture.
    int visibleFixtures;
    int joints;
};

// GoogleTest prints a parameter through this operator, so a failure shows the scene's name;
// without it the struct would be dumped as raw bytes.
std::ostream& operator<<(std::ostream& out, const SceneCounts& row) {
    return out << row.name;
}

class SceneCountsTest : public ::testing::TestWithParam<SceneCounts> {};

TEST_P(SceneCountsTest, BuildsItsBodiesFixturesAndJoints) {
    const SceneCounts& row = GetParam();
    // The factory returns a raw pointer, so the test takes ownership and the scene is destroyed
    // when the row is done. The checks do not stop at a failure, so one run reports each count
    // that is off.
    std::unique_ptr<::Test> scene(row.create());
    EXPECT_EQ(scene->World()->GetBodyCount(), row.bodies);
    EXPECT_EQ(physics::VisibleFixtureCount(scene->World()), row.visibleFixtures);
    EXPECT_EQ(scene->World()->GetJointCount(), row.joints);
}

INSTANTIATE_TEST_SUITE_P(
    ShapeScenes, SceneCountsTest,
    ::testing::Values(
        // ground, loose edges, chain, tiles, square loop, hill loop and five characters
        SceneCounts{"CharacterCollision", CharacterCollision::Create, 12, 15, 0},
        SceneCounts{"EdgeTest", EdgeTest::Create, 4, 8, 0},
        SceneCounts{"ShapeEditing", ShapeEditing::Create, 3, 2, 0},
        SceneCounts{"CollisionFiltering", CollisionFiltering::Create, 9, 8, 1},
        // 10 twin circles, 10 Ls and 10 triangle pairs of two fixtures, one open box of three
        SceneCounts{"CompoundShapes", CompoundShapes::Create, 33, 64, 0}),
    [](const ::testing::TestParamInfo<SceneCounts>& info) { return std::string(info.param.name); });

// A dynamic body as its scene creates it, found by its start position.
struct DynamicBodyFact {
    const char* name;
    CreateScene create;
    // Both the search key and an expected value, so no other dynamic body of the same scene may
    // start at this place.
    b2Vec2 position;
    bool fixedRotation;
    bool sleepingAllowed;
    b2Shape::Type shape;
    float density;
    float friction;
    float restitution;
    // Density times area of the one fixture: SmallSquare has 5 / 20 = 0.25, the area of a square
    // of side 0.5.
    float mass;
};

std::ostream& operator<<(std::ostream& out, const DynamicBodyFact& row) {
    return out << row.name;
}

class DynamicBodyFactTest : public ::testing::TestWithParam<DynamicBodyFact> {};

TEST_P(DynamicBodyFactTest, StartsAsDescribed) {
    const DynamicBodyFact& row = GetParam();
    std::unique_ptr<::Test> scene(row.create());
    // The scene must still be unstepped here, since the search relies on bodies being where they
    // were created.
    b2Body* body = scenetest::BodyNear(scene->World(), row.position, b2_dynamicBody);
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->GetPosition(), row.position);
    EXPECT_EQ(body->GetAngle(), 0.0f);
    EXPECT_EQ(body->IsFixedRotation(), row.fixedRotation);
    EXPECT_EQ(body->IsSleepingAllowed(), row.sleepingAllowed);
    EXPECT_FALSE(body->IsBullet());
    EXPECT_EQ(body->GetGravityScale(), 1.0f);
    // Has to be fatal: the next line dereferences the first fixture, and the row describes the
    // whole body only if there is no second. CompoundShapes has no rows for this reason, as its
    // dynamic bodies carry two or three fixtures.
    ASSERT_EQ(scenetest::FixtureCount(body), 1);
    const b2Fixture* fixture = *physics::Fixtures(body).begin();
    EXPECT_EQ(fixture->GetType(), row.shape);
    EXPECT_EQ(fixture->GetDensity(), row.density);
    EXPECT_FLOAT_EQ(fixture->GetFriction(), row.friction);
    EXPECT_FLOAT_EQ(fixture->GetRestitution(), row.restitution);
    EXPECT_FALSE(fixture->IsSensor());
    // The tolerance is relative, a thousandth of the mass: 0.64 for EditedBody's 640, 0.002 for a
    // mass of 2.
    EXPECT_NEAR(body->GetMass(), row.mass, 1e-3f * row.mass);
}

constexpr float k_pi = b2_pi;
// 6 * sqrt(3) / 4 * 0.5 * 0.5 = 0.6495, so at density 20 the hexagon's mass is about 12.99.
constexpr float k_hexagonArea = 0.6495191f;  // six triangles of side 0.5

// Circle masses are density * pi * r * r: the factor 0.0625 is a radius of 0.25, and 4 * pi at
// density 1 a radius of 2. Friction 0.2 and restitution 0 are Box2D's fixture defaults, so
// DrivenCircle and the two boxes with restitution 0.1 are the rows that depart from them.
INSTANTIATE_TEST_SUITE_P(
    ShapeScenes, DynamicBodyFactTest,
    ::testing::Values(
        DynamicBodyFact{"Square", CharacterCollision::Create, b2Vec2(-3.0f, 8.0f), true, false,
                        b2Shape::e_polygon, 20.0f, 0.2f, 0.0f, 20.0f},
        DynamicBodyFact{"SmallSquare", CharacterCollision::Create, b2Vec2(-5.0f, 5.0f), true, false,
                        b2Shape::e_polygon, 20.0f, 0.2f, 0.0f, 5.0f},
        DynamicBodyFact{"Hexagon", CharacterCollision::Create, b2Vec2(-5.0f, 8.0f), true, false,
                        b2Shape::e_polygon, 20.0f, 0.2f, 0.0f, 20.0f * k_hexagonArea},
        DynamicBodyFact{"Circle", CharacterCollision::Create, b2Vec2(3.0f, 5.0f), true, false,
                        b2Shape::e_circle, 20.0f, 0.2f, 0.0f, 20.0f * k_pi * 0.25f},
        DynamicBodyFact{"DrivenCircle", CharacterCollision::Create, b2Vec2(-7.0f, 6.0f), false,
                        false, b2Shape::e_circle, 20.0f, 1.0f, 0.0f, 20.0f * k_pi * 0.0625f},
        DynamicBodyFact{"EdgeTestCircle", EdgeTest::Create, b2Vec2(-0.5f, 0.6f), false, false,
                        b2Shape::e_circle, 1.0f, 0.2f, 0.0f, k_pi * 0.25f},
        DynamicBodyFact{"EdgeTestBox", EdgeTest::Create, b2Vec2(1.0f, 0.6f), false, false,
                        b2Shape::e_polygon, 1.0f, 0.2f, 0.0f, 1.0f},
        DynamicBodyFact{"EditedBody", ShapeEditing::Create, b2Vec2(0.0f, 10.0f), false, true,
                        b2Shape::e_polygon, 10.0f, 0.2f, 0.0f, 640.0f},
        DynamicBodyFact{"SmallTriangle", CollisionFiltering::Create, b2Vec2(-5.0f, 2.0f), false,
                        true, b2Shape::e_polygon, 1.0f, 0.2f, 0.0f, 2.0f},
        DynamicBodyFact{"LargeTriangle", CollisionFiltering::Create, b2Vec2(-5.0f, 6.0f), true,
                        true, b2Shape::e_polygon, 1.0f, 0.2f, 0.0f, 8.0f},
        DynamicBodyFact{"JointedBox", CollisionFiltering::Create, b2Vec2(-5.0f, 10.0f), false, true,
                        b2Shape::e_polygon, 1.0f, 0.2f, 0.0f, 2.0f},
        DynamicBodyFact{"SmallBox", CollisionFiltering::Create, b2Vec2(0.0f, 2.0f), false, true,
                        b2Shape::e_polygon, 1.0f, 0.2f, 0.1f, 2.0f},
        DynamicBodyFact{"LargeBox", CollisionFiltering::Create, b2Vec2(0.0f, 6.0f), false, true,
                        b2Shape::e_polygon, 1.0f, 0.2f, 0.1f, 8.0f},
        DynamicBodyFact{"SmallCircle", CollisionFiltering::Create, b2Vec2(5.0f, 2.0f), false, true,
                        b2Shape::e_circle, 1.0f, 0.2f, 0.0f, k_pi},
        DynamicBodyFact{"LargeCircle", CollisionFiltering::Create, b2Vec2(5.0f, 6.0f), false, true,
                        b2Shape::e_circle, 1.0f, 0.2f, 0.0f, 4.0f * k_pi}),
    [](const ::testing::TestParamInfo<DynamicBodyFact>& info) {
        // Becomes part of the test's name, so row names must be unique and free of spaces and
        // punctuation.
        return std::string(info.param.name);
    });

}  // namespace
