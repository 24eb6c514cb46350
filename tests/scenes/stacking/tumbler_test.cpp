/*
 * Checks a motor-driven drum that is fed one small box per frame until 800 have been made. The
 * drum's joint and walls are examined as built, then frames are run, both running and paused, to
 * follow the scene's box counter and the world's body count. The last test lets the drum turn and
 * looks for boxes that have left it.
 */
#include "scenes/stacking/Tumbler.h"

#include <gtest/gtest.h>

#include "tests/scenes/scene_fixture.h"

namespace {

// Box2D puts a new body at the head of the body list, so the head is the new box only after a
// frame that added one. Once the limit is reached it is some older body.
class TumblerTest : public scenetest::SceneFixture<Tumbler> {
protected:
    // The box added last: the newest body.
    b2Body* NewestBody() const { return scene->World()->GetBodyList(); }
};

TEST_F(TumblerTest, DrumIsASquareTurnedByAStrongSlowMotor) {
    b2RevoluteJoint* joint = scene->m_drumJoint;
    ASSERT_NE(joint, nullptr);
    b2Body* drum = joint->GetBodyB();
    EXPECT_EQ(drum->GetPosition(), b2Vec2(0.0f, 10.0f));
    EXPECT_EQ(scenetest::FixtureCount(drum), 4);
    EXPECT_EQ(joint->GetBodyA()->GetType(), b2_staticBody);
    EXPECT_EQ(joint->GetLocalAnchorA(), b2Vec2(0.0f, 10.0f));
    EXPECT_EQ(joint->GetLocalAnchorB(), b2Vec2(0.0f, 0.0f));
    EXPECT_TRUE(joint->IsMotorEnabled());
    EXPECT_FALSE(joint->IsLimitEnabled());
    // 0.15707964 is 0.05 pi radians per second, one turn in 40 seconds.
    EXPECT_FLOAT_EQ(joint->GetMotorSpeed(), 0.15707964f);
    EXPECT_FLOAT_EQ(joint->GetMaxMotorTorque(), 1e8f);
    EXPECT_FALSE(joint->GetCollideConnected());
    EXPECT_EQ(scene->m_boxCount, 0);

    // The walls enclose the square of side 20 around the drum's centre.
    b2AABB bounds;
    // The bounds start inside out, so the first Combine replaces both corners with the first
    // wall's box.
    bounds.lowerBound.Set(1e9f, 1e9f);
    bounds.upperBound.Set(-1e9f, -1e9f);
    for (const b2Fixture* fixture : physics::Fixtures(drum)) {
        EXPECT_FLOAT_EQ(fixture->GetDensity(), 5.0f);
        bounds.Combine(fixture->GetAABB(0));
    }
    EXPECT_NEAR(bounds.lowerBound.x, -10.5f, 0.2f);
    EXPECT_NEAR(bounds.upperBound.x, 10.5f, 0.2f);
    EXPECT_NEAR(bounds.lowerBound.y, -0.5f, 0.2f);
    EXPECT_NEAR(bounds.upperBound.y, 20.5f, 0.2f);
}

TEST_F(TumblerTest, EveryFrameAddsOneSmallBoxAtTheCentreEvenWhilePaused) {
    const int bodies = scene->World()->GetBodyCount();
    Frames(3);
    settings.pause = 1;
    // Three running frames come first, so the paused ones must take the count from 3 to 6.
    for (int i = 4; i <= 6; ++i) {
        Frame();
        EXPECT_EQ(scene->m_boxCount, i);
        b2Body* box = NewestBody();
        EXPECT_EQ(box->GetType(), b2_dynamicBody);
        EXPECT_EQ(box->GetPosition(), b2Vec2(0.0f, 10.0f));
        const b2Fixture* fixture = *physics::Fixtures(box).begin();
        EXPECT_FLOAT_EQ(fixture->GetDensity(), 1.0f);
        EXPECT_NEAR(fixture->GetAABB(0).GetExtents().x, 0.125f + b2_polygonRadius, 1e-6f);
    }
    EXPECT_EQ(scene->World()->GetBodyCount(), bodies + 6);
}

TEST_F(TumblerTest, StopsAtEightHundredBoxesPausedOrNot) {
    // Each new box is taken out again at once, so that the boxes neither pile up at the
    // centre nor slow the test down; the scene counts the boxes it made.
    const int bodies = scene->World()->GetBodyCount();
    for (int frame = 1; frame <= Tumbler::k_maxBoxCount; ++frame) {
        settings.pause = frame > 400 ? 1 : 0;
        Frame();
        ASSERT_EQ(scene->m_boxCount, frame);
        ASSERT_EQ(scene->World()->GetBodyCount(), bodies + 1);
        // Destroying comes after the count check and brings the world back to `bodies`, while
        // m_boxCount keeps its value. That is why the world holds just one extra body after each
        // frame of this loop.
        scene->World()->DestroyBody(NewestBody());
    }
    EXPECT_EQ(scene->m_boxCount, 800);

    for (const int pause : {1, 0}) {
        settings.pause = pause;
        Frames(5);
        EXPECT_EQ(scene->m_boxCount, 800);
        EXPECT_EQ(scene->World()->GetBodyCount(), bodies) << "pause " << pause;
    }
}

TEST_F(TumblerTest, DrumTurnsAndKeepsItsBoxesInside) {
    Frames(240);
    EXPECT_NEAR(scene->m_drumJoint->GetJointSpeed(), 0.15707964f, 0.02f);
    EXPECT_GT(scene->m_drumJoint->GetJointAngle(), 0.3f);
    for (b2Body* b = scene->World()->GetBodyList(); b != nullptr; b = b->GetNext()) {
        if (b->GetType() == b2_dynamicBody) {
            // A point inside the square is at most 10 x sqrt(2) = 14.14 from its centre, whatever
            // the drum's angle. The drum's own origin lies at the centre and passes too.
            EXPECT_LT(b2Distance(b->GetPosition(), b2Vec2(0.0f, 10.0f)), 14.2f);
        }
    }
}

}  // namespace
