#include "scenes/collision/OneSidedPlatform.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "tests/scenes/scene_fixture.h"

namespace {

// The circle's resting height on the platform, and the height below which the platform
// lets it through.
const float k_restingY = 11.0f;
const float k_passThroughY = 10.985f;

class OneSidedPlatformTest : public scenetest::SceneFixture<OneSidedPlatform> {
protected:
    b2Body* Character() { return scene->m_characterFixture->GetBody(); }
    b2Body* Platform() { return scene->m_platformFixture->GetBody(); }

    void PlaceCharacter(const b2Vec2& position, const b2Vec2& velocity) {
        Character()->SetTransform(position, 0.0f);
        Character()->SetLinearVelocity(velocity);
    }

    // Runs `count` frames and gives the character's lowest and highest heights after them.
    std::pair<float, float> HeightRange(int count) {
        float lowest = Character()->GetPosition().y;
        float highest = lowest;
        for (int i = 0; i < count; ++i) {
            Frame();
            lowest = std::min(lowest, Character()->GetPosition().y);
            highest = std::max(highest, Character()->GetPosition().y);
        }
        return {lowest, highest};
    }
};

TEST_F(OneSidedPlatformTest, BuildsAStaticPlatformAndAHeavyCircleThrownDownAtIt) {
    EXPECT_EQ(scene->m_platformTop, 10.5f);
    EXPECT_EQ(scene->m_characterRadius, 0.5f);

    EXPECT_EQ(Platform()->GetType(), b2_staticBody);
    EXPECT_EQ(Platform()->GetPosition(), b2Vec2(0.0f, 10.0f));
    ASSERT_EQ(scene->m_platformFixture->GetType(), b2Shape::e_polygon);
    const b2AABB box = scene->m_platformFixture->GetAABB(0);
    EXPECT_NEAR(box.upperBound.y - b2_polygonRadius, scene->m_platformTop, 1e-5f);
    EXPECT_NEAR(box.upperBound.x - b2_polygonRadius, 3.0f, 1e-5f);

    EXPECT_EQ(Character()->GetType(), b2_dynamicBody);
    EXPECT_EQ(Character()->GetPosition(), b2Vec2(0.0f, 12.0f));
    EXPECT_EQ(Character()->GetLinearVelocity(), b2Vec2(0.0f, -50.0f));
    EXPECT_EQ(scene->m_characterFixture->GetShape()->m_radius, 0.5f);
    EXPECT_EQ(scene->m_characterFixture->GetDensity(), 20.0f);
}

TEST_F(OneSidedPlatformTest, PrintsTheKeyHelpBelowTheBaseLines) {
    settings.drawStatistics = 1;
    Frame();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines.back(), "Press: (c) create a shape, (d) destroy a shape.");
}

// The scene as built: thrown down from above, the circle lands and stays on the platform.
TEST_F(OneSidedPlatformTest, HoldsTheCircleComingDownFromAbove) {
    const auto range = HeightRange(180);
    EXPECT_GT(range.first, k_passThroughY);
    EXPECT_NEAR(Character()->GetPosition().y, k_restingY, 0.01f);
    EXPECT_LT(Character()->GetLinearVelocity().Length(), 0.01f);
    ASSERT_NE(scenetest::ContactBetween(Character(), Platform()), nullptr);
    EXPECT_TRUE(scenetest::ContactBetween(Character(), Platform())->IsEnabled());
}

// Thrown up from under the platform, the circle passes through it, turns above it and lands.
TEST_F(OneSidedPlatformTest, LetsTheCircleThroughFromBelowAndThenHoldsIt) {
    PlaceCharacter(b2Vec2(0.0f, 8.0f), b2Vec2(0.0f, 15.0f));
    const auto range = HeightRange(300);
    EXPECT_GT(range.second, 15.0f);
    EXPECT_NEAR(Character()->GetPosition().y, k_restingY, 0.01f);
}

// Resting on the ground beside the platform, far below its top: the ground holds it.
TEST_F(OneSidedPlatformTest, NeverDisablesContactsWithTheGround) {
    PlaceCharacter(b2Vec2(10.0f, 3.0f), b2Vec2(0.0f, -20.0f));
    Frames(120);
    EXPECT_NEAR(Character()->GetPosition().y, 0.5f, 0.01f);
    b2Contact* ground = nullptr;
    for (b2ContactEdge* edge = Character()->GetContactList(); edge; edge = edge->next) {
        ground = edge->contact->IsTouching() ? edge->contact : ground;
    }
    ASSERT_NE(ground, nullptr);
    EXPECT_TRUE(ground->IsEnabled());
}

// Against a circle the library lists the polygon platform first. With the character made a
// box as well, the order follows the broad-phase proxies, and the rule must hold both ways.
TEST_F(OneSidedPlatformTest, AppliesTheRuleWhicheverFixtureIsA) {
    for (bool platformFirst : {true, false}) {
        SetUp();
        b2PolygonShape square;
        square.SetAsBox(scene->m_characterRadius, scene->m_characterRadius);
        // The fixture made last takes the proxy freed last, so the order of remaking the two
        // decides which one the contact lists first.
        b2Body* platform = Platform();
        b2Body* character = Character();
        b2PolygonShape platformBox =
            *static_cast<b2PolygonShape*>(scene->m_platformFixture->GetShape());
        if (platformFirst) {
            physics::DestroyFixture(character, scene->m_characterFixture);
            scene->m_characterFixture = physics::CreateFixture(character, &square, 20.0f);
        } else {
            physics::DestroyFixture(character, scene->m_characterFixture);
            physics::DestroyFixture(platform, scene->m_platformFixture);
            scene->m_characterFixture = physics::CreateFixture(character, &square, 20.0f);
            scene->m_platformFixture = physics::CreateFixture(platform, &platformBox, 0.0f);
        }

        // Rising through the platform from below, then resting on it.
        PlaceCharacter(b2Vec2(0.0f, 9.0f), b2Vec2(0.0f, 12.0f));
        Frames(2);
        b2Contact* contact = scenetest::ContactBetween(character, platform);
        ASSERT_NE(contact, nullptr) << "platform first: " << platformFirst;
        EXPECT_EQ(physics::FixtureA(contact) == scene->m_platformFixture, platformFirst);
        EXPECT_FALSE(contact->IsEnabled());
        const auto range = HeightRange(300);
        EXPECT_GT(range.second, 12.0f);
        EXPECT_NEAR(character->GetPosition().y, k_restingY, 0.02f)
            << "platform first: " << platformFirst;
    }
}

}  // namespace
