/*
 * Checks the bodies that the compound shapes scene builds, without stepping the world. Bodies are
 * sorted into groups by their fixtures alone, then compared with a table of fixture counts,
 * densities, masses and centres. Another test looks at the open box's place and walls, and the
 * last replays the random draws behind the layout. Box2D lists fixtures newest first, so the tests
 * insert at the front to get creation order back.
 */
#include "scenes/collision/CompoundShapes.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <memory>
#include <vector>

#include "tests/scenes/scene_fixture.h"

namespace {

using scenetest::BodyNear;

enum class Group { TwinCircles, BoxL, Triangles, OpenBox };

// Which group a body belongs to, from its fixtures.
Group GroupOf(b2Body* body) {
    const int count = scenetest::FixtureCount(body);
    const b2Shape* shape = (*physics::Fixtures(body).begin())->GetShape();
    // Has to come first: the open box is made of polygons too, and the vertex test at the end
    // would take its four-sided walls for an L.
    if (count == 3) {
        return Group::OpenBox;
    }
    if (shape->GetType() == b2Shape::e_circle) {
        return Group::TwinCircles;
    }
    // Both fixtures of a two-part body are of one kind, so the first is enough to tell triangles
    // from the boxes of an L.
    return static_cast<const b2PolygonShape*>(shape)->m_count == 3 ? Group::Triangles : Group::BoxL;
}

struct GroupFacts {
    int bodies;
    int fixturesEach;
    std::vector<float> densities;  // in creation order
    float mass;
    // In the body's own coordinates, so the random position and angle do not affect it.
    b2Vec2 localCenter;
};

TEST(CompoundShapesTest, EveryBodyHasItsGroupsFixturesAndMass) {
    std::unique_ptr<CompoundShapes> scene(new CompoundShapes);
    const float pi = b2_pi;
    // Each triangle has area 1/2; the open box's walls are 0.3 x 5.4, its bottom 3 x 0.3.
    const std::map<Group, GroupFacts> expected = {
        // The massless second circle leaves the centre on the first one.
        {Group::TwinCircles, {10, 2, {2.0f, 0.0f}, 2.0f * pi * 0.25f, b2Vec2(-0.5f, 0.5f)}},
        {Group::BoxL, {10, 2, {2.0f, 2.0f}, 2.0f, b2Vec2(0.0f, -0.25f)}},
        {Group::Triangles,
         {10, 2, {2.0f, 2.0f}, 2.0f, b2Vec2(0.0f, (1.7888083f + 1.118034f) / 3.0f)}},
        {Group::OpenBox,
         {1,
          3,
          {4.0f, 4.0f, 4.0f},
          4.0f * (0.9f + 2.0f * 1.62f),
          b2Vec2(0.0f, 2.0f * 1.62f * 2.35f / 4.14f)}}};

    std::map<Group, int> found;
    int dynamicBodies = 0;
    for (b2Body* body = scene->World()->GetBodyList(); body != nullptr; body = body->GetNext()) {
        if (body->GetType() != b2_dynamicBody) {
            continue;
        }
        ++dynamicBodies;
        const Group group = GroupOf(body);
        const GroupFacts& facts = expected.at(group);
        ++found[group];
        ASSERT_EQ(scenetest::FixtureCount(body), facts.fixturesEach);
        std::vector<float> densities;
        for (const b2Fixture* fixture : physics::Fixtures(body)) {
            densities.insert(densities.begin(), fixture->GetDensity());  // listed newest first
        }
        EXPECT_EQ(densities, facts.densities);
        // The tolerance scales with the mass, so the heavy open box is held to the same relative
        // accuracy as the light circles.
        EXPECT_NEAR(body->GetMass(), facts.mass, 1e-4f * facts.mass);
        EXPECT_NEAR(body->GetLocalCenter().x, facts.localCenter.x, 1e-4f);
        EXPECT_NEAR(body->GetLocalCenter().y, facts.localCenter.y, 1e-4f);
    }
    // Three groups of ten and the single open box.
    EXPECT_EQ(dynamicBodies, 31);
    for (const auto& [group, facts] : expected) {
        // A group that never turned up reads as 0 here and fails.
        EXPECT_EQ(found[group], facts.bodies);
    }
}

TEST(CompoundShapesTest, OpenBoxStandsAtItsPlaceWithItsWalls) {
    std::unique_ptr<CompoundShapes> scene(new CompoundShapes);
    b2Body* openBox = BodyNear(scene->World(), b2Vec2(0.0f, 2.0f), b2_dynamicBody);
    // The lowest triangle starts at about (0, 2.05), very close to this point, so the lookup's
    // result is confirmed before its walls are read.
    ASSERT_EQ(GroupOf(openBox), Group::OpenBox);
    EXPECT_EQ(openBox->GetPosition(), b2Vec2(0.0f, 2.0f));
    EXPECT_EQ(openBox->GetAngle(), 0.0f);
    std::vector<b2Vec2> centroids;
    for (const b2Fixture* fixture : physics::Fixtures(openBox)) {
        centroids.insert(centroids.begin(),
                         static_cast<const b2PolygonShape*>(fixture->GetShape())->m_centroid);
    }
    ASSERT_EQ(centroids.size(), 3u);
    EXPECT_NEAR(centroids[0].x, 0.0f, 1e-6f);
    EXPECT_NEAR(centroids[0].y, 0.0f, 1e-6f);
    // After the bottom come the left wall and then the right one, mirrored about x = 0.
    EXPECT_NEAR(centroids[1].x, -1.45f, 1e-5f);
    EXPECT_NEAR(centroids[1].y, 2.35f, 1e-5f);
    EXPECT_NEAR(centroids[2].x, 1.45f, 1e-5f);
    EXPECT_NEAR(centroids[2].y, 2.35f, 1e-5f);
}

// The layout comes from the shared generator: for the circles and the Ls an x offset, then
// an angle, body by body; for the triangles an x offset alone; nothing else.
TEST(CompoundShapesTest, LayoutDrawsFromTheSharedGeneratorInOrder) {
    SeedRandom(4242);  // whatever ran before: the scene starts from its seed
    std::unique_ptr<CompoundShapes> scene(new CompoundShapes);
    // Records where the generator stands once the scene is built, for comparison with the replay.
    const int nextAfterScene = RandomInt();

    SeedRandom(SceneSeed());
    struct Stack {
        float x;
        float firstY;
        bool turned;
    };
    for (const Stack& stack :
         {Stack{5.0f, 1.05f, true}, Stack{-5.0f, 1.05f, true}, Stack{0.0f, 2.05f, false}}) {
        for (int i = 0; i < 10; ++i) {
            // The draws must stay in this order, x and then angle, or every later value shifts.
            // Heights use no draw: the first stack runs from 1.05 to 1.05 + 9 * 2.5 = 23.55.
            const float x = RandomFloat(-0.1f, 0.1f) + stack.x;
            // Only the chosen branch is evaluated, so an unturned stack takes no angle from the
            // generator.
            const float angle = stack.turned ? RandomFloat(-b2_pi, b2_pi) : 0.0f;
            const b2Vec2 position(x, stack.firstY + 2.5f * static_cast<float>(i));
            b2Body* body = BodyNear(scene->World(), position, b2_dynamicBody);
            ASSERT_NE(body, nullptr);
            EXPECT_FLOAT_EQ(body->GetPosition().x, position.x)
                << "stack at " << stack.x << ", " << i;
            EXPECT_FLOAT_EQ(body->GetPosition().y, position.y)
                << "stack at " << stack.x << ", " << i;
            EXPECT_FLOAT_EQ(body->GetAngle(), angle) << "stack at " << stack.x << ", " << i;
        }
    }
    // Equal next values show that the scene drew as many numbers as the replay, with none left
    // over.
    EXPECT_EQ(RandomInt(), nextAfterScene);
}

}  // namespace
