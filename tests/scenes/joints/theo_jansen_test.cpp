/*
 * Checks a legged walking scene from its parts up to its gait: the crank motor's starting values,
 * the distance joints that form the legs, where those joints grip the wheel, and the keys that
 * drive the motor. The structural tests read joints and bodies as built, without running a frame,
 * while the walking and braking tests send keys and then run frames. DistanceJoints supplies the
 * links for both link tests, and its order matters to the one about grips.
 */
#include "scenes/joints/TheoJansen.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "tests/scenes/scene_fixture.h"

namespace {

class TheoJansenTest : public scenetest::SceneFixture<TheoJansen> {
protected:
    // Walks the world's joint list and keeps its order. The type test makes the downcast valid and
    // leaves out the revolute joints.
    std::vector<b2DistanceJoint*> DistanceJoints() {
        std::vector<b2DistanceJoint*> joints;
        for (b2Joint* j = scene->World()->GetJointList(); j != nullptr; j = j->GetNext()) {
            if (j->GetType() == e_distanceJoint) {
                joints.push_back(static_cast<b2DistanceJoint*>(j));
            }
        }
        return joints;
    }
};

TEST_F(TheoJansenTest, CrankMotorStartsOnAtSpeedTwo) {
    b2RevoluteJoint* motor = scene->m_motorJoint;
    // Body order sets the sign: a revolute joint's speed is body B's minus body A's, so +2 turns
    // the wheel clockwise relative to the chassis.
    EXPECT_EQ(motor->GetBodyA(), scene->m_wheel);
    EXPECT_EQ(motor->GetBodyB(), scene->m_chassis);
    EXPECT_TRUE(motor->IsMotorEnabled());
    EXPECT_EQ(motor->GetMotorSpeed(), 2.0f);
    EXPECT_EQ(motor->GetMaxMotorTorque(), 400.0f);
    EXPECT_FALSE(motor->GetCollideConnected());
    EXPECT_EQ(scene->m_chassis->GetPosition(), b2Vec2(0.0f, 8.8f));
    EXPECT_EQ(scene->m_wheel->GetAngle(), -2.0943952f) << "left at -120 degrees";
}

TEST_F(TheoJansenTest, LegLinksAreSoftAtTheirBuiltLength) {
    const std::vector<b2DistanceJoint*> links = DistanceJoints();
    ASSERT_EQ(links.size(), 24u);
    for (b2DistanceJoint* link : links) {
        const physics::Spring spring = physics::GetSpring(link);
        EXPECT_NEAR(spring.frequencyHz, 10.0f, 1e-3f);
        EXPECT_NEAR(spring.dampingRatio, 0.5f, 1e-4f);
        // Rest lengths are the anchors' distances when each link was made; the wheel has
        // turned since the first two pairs gripped it, so only the legs' own links are
        // still at rest.
        float built = b2Distance(link->GetAnchorA(), link->GetAnchorB());
        if (link->GetBodyB() == scene->m_wheel) {
            // Two kinds of link end on the wheel, told apart by where body A sits. Their built
            // lengths are about 4.465 for (2.5, 3.7) and 4.701 for (4.3, -1.9).
            const bool fromKnee = link->GetBodyA()->GetPosition() != scene->m_offset;
            built = fromKnee ? b2Vec2(2.5f, 3.7f).Length() : b2Vec2(4.3f, -1.9f).Length();
        }
        EXPECT_NEAR(link->GetLength(), built, 1e-4f);
        EXPECT_LT(link->GetMinLength(), 0.5f * built) << "a spring, not a rod";
        EXPECT_GT(link->GetMaxLength(), 2.0f * built);
    }
}

TEST_F(TheoJansenTest, PairsOfLegsGripTheWheel120DegreesApart) {
    // In the wheel's own frame, the legs of each pair share a grip point, and the three
    // grip points are the crank pin (0, -0.8) turned by 0, +120 and -120 degrees.
    std::vector<b2Vec2> grips;
    for (b2DistanceJoint* link : DistanceJoints()) {
        if (link->GetBodyB() == scene->m_wheel) {
            grips.push_back(link->GetLocalAnchorB());
        }
    }
    ASSERT_EQ(grips.size(), 12u);
    const float turns[3] = {0.0f, 2.0943952f, -2.0943952f};
    for (int pair = 0; pair < 3; ++pair) {
        // The turn is negated because a point fixed in the world moves the opposite way in the
        // frame of a turning wheel. For +120 degrees the expected grip is about (-0.693, 0.4).
        const b2Vec2 expected = b2Mul(b2Rot(-turns[pair]), b2Vec2(0.0f, -0.8f));
        for (int link = 0; link < 4; ++link) {
            // Counting down from 11 restores creation order: pair 0 reads indices 11 to 8 and pair
            // 2 reads 3 to 0.
            const b2Vec2 grip =
                grips[11 - (4 * pair + link)];  // the world lists joints newest first
            EXPECT_NEAR(grip.x, expected.x, 1e-5f) << "pair " << pair;
            EXPECT_NEAR(grip.y, expected.y, 1e-5f) << "pair " << pair;
        }
    }
}

TEST_F(TheoJansenTest, WalksRightWithDAndLeftWithA) {
    const float startX = scene->m_chassis->GetPosition().x;
    scene->Keyboard('d');
    Frames(60 * 10);
    const float rightX = scene->m_chassis->GetPosition().x;
    EXPECT_GT(rightX - startX, 5.0f);

    scene->Keyboard('a');
    EXPECT_EQ(scene->m_motorJoint->GetMotorSpeed(), -2.0f);
    Frames(60 * 15);
    // Measured from where the walk to the right ended, so the machine has to turn round and cover
    // more than five units to the left.
    EXPECT_LT(scene->m_chassis->GetPosition().x - rightX, -5.0f);
    EXPECT_GT(scene->m_chassis->GetPosition().y, 4.0f) << "still standing";
}

TEST_F(TheoJansenTest, SStopsTheCrankAndMTogglesTheMotorKeepingTheSpeed) {
    scene->Keyboard('a');
    scene->Keyboard('s');
    EXPECT_EQ(scene->m_motorJoint->GetMotorSpeed(), 0.0f);
    EXPECT_TRUE(scene->m_motorJoint->IsMotorEnabled());
    // Lets the braked crank settle before its angle is taken. The angle is relative to the
    // chassis, which may itself still rock.
    Frames(120);
    const float angle = scene->m_wheel->GetAngle() - scene->m_chassis->GetAngle();
    Frames(60);
    EXPECT_NEAR(scene->m_wheel->GetAngle() - scene->m_chassis->GetAngle(), angle, 0.05f)
        << "the motor holds the crank";

    scene->Keyboard('m');
    EXPECT_FALSE(scene->m_motorJoint->IsMotorEnabled());
    // Pressed while the motor is off: the joint stores the new speed, and the next 'm' enables the
    // motor with it.
    scene->Keyboard('d');
    scene->Keyboard('m');
    EXPECT_TRUE(scene->m_motorJoint->IsMotorEnabled());
    EXPECT_EQ(scene->m_motorJoint->GetMotorSpeed(), 2.0f);
    EXPECT_TRUE(scene->m_motorOn) << "only the joint changes";
}

TEST_F(TheoJansenTest, KeyLineStandsAboveTheBaseLines) {
    settings.pause = 1;
    Frame();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "Keys: left = a, brake = s, right = d, toggle motor = m");
    EXPECT_EQ(lines[1], "****PAUSED****");
}

}  // namespace
