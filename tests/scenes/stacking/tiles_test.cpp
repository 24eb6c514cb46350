/*
 * Checks a scene with a static floor of 2000 tile fixtures and a pyramid on top of it, 2210
 * fixtures in all. The counts and the floor's bounds are read before the test runs any frame. The
 * status lines need one frame to be written, and the pyramid gets 150 frames to come to rest.
 */
#include "scenes/stacking/Tiles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

#include "tests/scenes/scene_fixture.h"

namespace {

using TilesTest = scenetest::SceneFixture<Tiles>;

TEST_F(TilesTest, CountsEveryFixtureItCreated) {
    // 2000 floor tiles plus a pyramid of 20 rows, 20 + 19 + ... + 1 = 210 boxes. The scene's own
    // counter and the world's count must agree.
    EXPECT_EQ(scene->m_fixtureCount, 2210);
    EXPECT_EQ(physics::VisibleFixtureCount(scene->World()), 2210);
    EXPECT_GT(scene->m_createTime, 0.0f);
}

TEST_F(TilesTest, FloorIsTenRowsOfTwoHundredTilesUnderTheGroundBody) {
    const b2Body* floor = scenetest::BodyNear(scene->World(), b2Vec2(0.0f, -0.5f), b2_staticBody);
    ASSERT_EQ(scenetest::FixtureCount(floor), 2000);
    // Starting from a real tile's box keeps the origin or an unset value out of the union.
    b2AABB bounds = (*physics::Fixtures(floor).begin())->GetAABB(0);
    for (const b2Fixture* tile : physics::Fixtures(floor)) {
        EXPECT_EQ(tile->GetDensity(), 0.0f);
        bounds.Combine(tile->GetAABB(0));
    }
    // Tile centres run from x = -100 to 99 and from y = -0.5 down to -9.5.
    const float skin = b2_polygonRadius;
    EXPECT_NEAR(bounds.lowerBound.x, -100.5f - skin, 1e-4f);
    EXPECT_NEAR(bounds.upperBound.x, 99.5f + skin, 1e-4f);
    EXPECT_NEAR(bounds.upperBound.y, 0.0f + skin, 1e-4f);
    EXPECT_NEAR(bounds.lowerBound.y, -10.0f - skin, 1e-4f);
}

TEST_F(TilesTest, StatusLinesGiveTheTreeHeightAgainstTheLeastAndTheFixtureCount) {
    Frame();
    ASSERT_EQ(lines.size(), 2u);
    // 2210 proxies: no binary tree over them is lower than ceil(log2(4419)) = 13.
    int height = 0, minimum = 0;
    ASSERT_EQ(
        std::sscanf(lines[0].c_str(), "dynamic tree height = %d, min = %d", &height, &minimum), 2)
        << lines[0];
    EXPECT_EQ(minimum, 13);
    EXPECT_EQ(height, scene->World()->GetTreeHeight());
    EXPECT_GE(height, minimum);

    // The create time differs from run to run, so the expected line is formatted from the scene's
    // own value.
    char expected[128];
    std::snprintf(expected, sizeof(expected), "create time = %6.2f ms, fixture count = 2210",
                  static_cast<double>(scene->m_createTime));
    EXPECT_EQ(lines[1], expected);
}

TEST_F(TilesTest, PyramidSettlesOnTheTiles) {
    // The rows start 0.25 apart: the pyramid drops by about 19 such gaps and comes to rest
    // on the tiles' top (y = 0) without toppling.
    const b2Body* top =
        scenetest::BodyNear(scene->World(), b2Vec2(-7.0f + 19.0f * 0.5625f, 24.5f), b2_dynamicBody);
    Frames(150);
    EXPECT_NEAR(top->GetPosition().x, -7.0f + 19.0f * 0.5625f, 0.3f);
    // Twenty boxes of height 1 put the top centre at 19.5. The polygon skins hold the boxes
    // slightly apart, so it rests a little above that.
    EXPECT_GT(top->GetPosition().y, 0.5f + 19.0f);
    EXPECT_LT(top->GetPosition().y, 0.5f + 19.0f + 0.5f);
    EXPECT_LT(top->GetLinearVelocity().Length(), 0.1f);
}

}  // namespace
