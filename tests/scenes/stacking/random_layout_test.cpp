// The two scenes that place bodies at random draw y before x, so that a given generator state
// gives the same layout as it always has.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "scenes/stacking/AddPair.h"
#include "scenes/stacking/Confined.h"
#include "tests/scenes/scene_fixture.h"

namespace {

// The dynamic bodies of a world in the order they were created.
std::vector<b2Body*> DynamicBodiesOldestFirst(b2World* world) {
    std::vector<b2Body*> bodies;
    for (b2Body* b = world->GetBodyList(); b != nullptr; b = b->GetNext()) {
        if (b->GetType() == b2_dynamicBody) {
            bodies.insert(bodies.begin(), b);
        }
    }
    return bodies;
}

TEST(AddPairLayoutTest, CirclesTakeYThenXFromTheGenerator) {
    SeedRandom(1234);  // whatever ran before: the scene starts from its seed
    AddPair scene;
    SeedRandom(SceneSeed());
    const std::vector<b2Body*> bodies = DynamicBodiesOldestFirst(scene.World());
    ASSERT_EQ(bodies.size(), 401u);
    for (int i = 0; i < 400; ++i) {
        const float y = RandomFloat(4.0f, 6.0f);
        const float x = RandomFloat(-6.0f, 0.0f);
        ASSERT_EQ(bodies[i]->GetPosition(), b2Vec2(x, y)) << "circle " << i;
        const b2Fixture* fixture = *physics::Fixtures(bodies[i]).begin();
        ASSERT_EQ(fixture->GetShape()->m_radius, 0.1f);
        ASSERT_FLOAT_EQ(fixture->GetDensity(), 0.01f);
    }
    EXPECT_EQ(bodies[400]->GetPosition(), b2Vec2(-40.0f, 5.0f)) << "the box comes last";
}

using AddPairTest = scenetest::SceneFixture<AddPair>;

TEST_F(AddPairTest, CirclesWaitForTheBoxAndAreBrushedAside) {
    std::vector<b2Vec2> start;
    const std::vector<b2Body*> bodies = DynamicBodiesOldestFirst(scene->World());
    for (int i = 0; i < 400; ++i) {
        start.push_back(bodies[i]->GetPosition());
    }
    b2Body* box = bodies[400];

    // The box reaches the cloud's left edge (x = -6) after about 13 frames. Until then the
    // circles only push apart those that overlap, and none gets far.
    Frames(10);
    for (int i = 0; i < 400; ++i) {
        ASSERT_LT(b2Distance(bodies[i]->GetPosition(), start[i]), 0.5f) << "circle " << i;
    }
    Frames(50);
    int pushed = 0;
    for (int i = 0; i < 400; ++i) {
        pushed += b2Distance(bodies[i]->GetPosition(), start[i]) > 1.0f ? 1 : 0;
    }
    EXPECT_GT(pushed, 50);
    // The light circles hardly slow the heavy box.
    EXPECT_GT(box->GetLinearVelocity().x, 100.0f);
    EXPECT_GT(box->GetPosition().x, 0.0f);
}

using ConfinedTest = scenetest::SceneFixture<Confined>;

TEST_F(ConfinedTest, EachCAddsOneLargeCircleNearTheBottomMiddle) {
    SeedRandom(99);
    std::vector<b2Vec2> expected;
    for (int i = 0; i < 3; ++i) {
        const float y = 3.0f + RandomFloat();
        const float x = RandomFloat();
        expected.emplace_back(x, y);
    }
    SeedRandom(99);
    for (int i = 0; i < 3; ++i) {
        scene->Keyboard('c');
    }
    scene->Keyboard('d');  // not a key of this scene

    const std::vector<b2Body*> circles = DynamicBodiesOldestFirst(scene->World());
    ASSERT_EQ(circles.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(circles[i]->GetPosition(), expected[i]) << "circle " << i;
        EXPECT_GE(expected[i].x, -1.0f);
        EXPECT_LE(expected[i].x, 1.0f);
        EXPECT_GE(expected[i].y, 2.0f);
        EXPECT_LE(expected[i].y, 4.0f);
        const b2Fixture* fixture = *physics::Fixtures(circles[i]).begin();
        EXPECT_EQ(fixture->GetShape()->GetType(), b2Shape::e_circle);
        EXPECT_EQ(fixture->GetShape()->m_radius, 2.0f);
        EXPECT_EQ(fixture->GetShape()->GetType(), b2Shape::e_circle);
        EXPECT_FLOAT_EQ(fixture->GetDensity(), 1.0f);
        EXPECT_EQ(fixture->GetFriction(), 0.0f);
    }
}

TEST_F(ConfinedTest, OverlappingCirclesPushEachOtherApartWithoutFalling) {
    for (int i = 0; i < 4; ++i) {
        scene->Keyboard('c');
    }
    Frames(240);
    const std::vector<b2Body*> circles = DynamicBodiesOldestFirst(scene->World());
    float lowest = 100.0f;
    for (size_t i = 0; i < circles.size(); ++i) {
        const b2Vec2 p = circles[i]->GetPosition();
        lowest = std::min(lowest, p.y);
        EXPECT_GT(p.y, 2.0f - 0.05f) << "inside the box";
        EXPECT_LT(std::fabs(p.x), 8.0f + 0.05f);
        for (size_t j = i + 1; j < circles.size(); ++j) {
            EXPECT_GT(b2Distance(p, circles[j]->GetPosition()), 4.0f - 0.1f) << i << ", " << j;
        }
    }
    EXPECT_GT(lowest, 2.0f) << "no gravity pulls them to the floor";
}

}  // namespace
