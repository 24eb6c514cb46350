/*
 * Checks columns of boxes and the bullet that the ',' key fires at them. A key press acts at once,
 * without a frame, so the tests read the new bullet's state straight after it and run frames only
 * to see the impact or the settling. Firing again replaces the earlier bullet, even while the
 * mouse is dragging it.
 */
#include "scenes/stacking/VerticalStack.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "tests/scenes/scene_fixture.h"

namespace {

class VerticalStackTest : public scenetest::SceneFixture<VerticalStack> {
protected:
    // Counts by the body's bullet flag rather than through m_bullet, so a replaced bullet still
    // left in the world would show up.
    int BulletCount() const {
        int count = 0;
        for (b2Body* b = scene->World()->GetBodyList(); b != nullptr; b = b->GetNext()) {
            count += b->IsBullet() ? 1 : 0;
        }
        return count;
    }
};

TEST_F(VerticalStackTest, CommaFiresAHeavyBulletFromTheLeftAtTheStacks) {
    EXPECT_EQ(scene->m_bullet, nullptr);
    scene->Keyboard(',');
    b2Body* bullet = scene->m_bullet;
    ASSERT_NE(bullet, nullptr);
    EXPECT_TRUE(bullet->IsBullet());
    EXPECT_TRUE(bullet->IsAwake());
    EXPECT_EQ(bullet->GetPosition(), b2Vec2(-31.0f, 5.0f));
    EXPECT_EQ(bullet->GetLinearVelocity(), b2Vec2(400.0f, 0.0f));
    const b2Fixture* fixture = *physics::Fixtures(bullet).begin();
    EXPECT_EQ(fixture->GetShape()->GetType(), b2Shape::e_circle);
    EXPECT_FLOAT_EQ(fixture->GetShape()->m_radius, 0.25f);
    EXPECT_FLOAT_EQ(fixture->GetDensity(), 20.0f);
    EXPECT_FLOAT_EQ(fixture->GetRestitution(), 0.05f);
    EXPECT_FLOAT_EQ(fixture->GetFriction(), 0.2f);

    // Left of every stack: within half a second it has gone through the first column it
    // meets (x = -10) and knocked boxes out of it.
    std::vector<b2Body*> leftColumn;
    for (b2Body* b = scene->World()->GetBodyList(); b != nullptr; b = b->GetNext()) {
        // The exact comparison with -10 works because no frame has been run since the test began;
        // once the boxes have been stepped they may shift slightly.
        if (b != bullet && b->GetPosition().x == -10.0f) {
            leftColumn.push_back(b);
        }
    }
    ASSERT_EQ(leftColumn.size(), 16u);
    EXPECT_LT(bullet->GetPosition().x, -10.0f - 20.0f);
    Frames(30);
    int knockedOut = 0;
    for (b2Body* box : leftColumn) {
        // A box counts when it has moved more than 0.5 to either side: x = -9.3 counts, x = -10.2
        // does not.
        knockedOut += std::fabs(box->GetPosition().x + 10.0f) > 0.5f ? 1 : 0;
    }
    EXPECT_GT(knockedOut, 0);
}

TEST_F(VerticalStackTest, TwoCommasLeaveOneBullet) {
    const int bodies = scene->World()->GetBodyCount();
    scene->Keyboard(',');
    Frames(5);
    scene->Keyboard(',');
    EXPECT_EQ(BulletCount(), 1);
    EXPECT_EQ(scene->World()->GetBodyCount(), bodies + 1);
    // The first bullet has had five frames to fly, so being back at the start shows that m_bullet
    // is the new one.
    EXPECT_EQ(scene->m_bullet->GetPosition(), b2Vec2(-31.0f, 5.0f));
    scene->Keyboard('x');  // not a key of this scene
    EXPECT_EQ(BulletCount(), 1);
}

TEST_F(VerticalStackTest, BulletDestroyedWhileDraggedLeavesNoMouseJoint) {
    scene->Keyboard(',');
    settings.pause = 1;  // keep the bullet where it was fired
    Frame();
    scene->MouseDown(b2Vec2(-31.0f, 5.0f));
    ASSERT_NE(scene->MouseJoint(), nullptr);
    EXPECT_EQ(scene->MouseJoint()->GetBodyB(), scene->m_bullet);

    scene->Keyboard(',');
    // Destroying a body in Box2D also destroys its joints, so the scene must drop its own pointer
    // as well. Otherwise the mouse calls below would reach a freed joint.
    EXPECT_EQ(scene->MouseJoint(), nullptr);
    EXPECT_EQ(scene->World()->GetJointCount(), 0);
    scene->MouseMove(b2Vec2(-30.0f, 6.0f));
    scene->MouseUp(b2Vec2(-30.0f, 6.0f));
    settings.pause = 0;
    Frames(2);
    EXPECT_EQ(BulletCount(), 1);
}

TEST_F(VerticalStackTest, ColumnsSettleWithoutAShot) {
    Frames(300);
    for (b2Body* b = scene->World()->GetBodyList(); b != nullptr; b = b->GetNext()) {
        if (b->GetType() == b2_dynamicBody) {
            EXPECT_LT(b->GetLinearVelocity().Length(), 0.05f);
            EXPECT_LT(std::fabs(b->GetAngle()), 0.05f);
        }
    }
}

}  // namespace
