// The single-joint scenes: Revolute, Prismatic, Pulleys, Gears and RopeJoint, their keys and
// the physics their joints promise.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <set>
#include <string>

#include "scenes/joints/Gears.h"
#include "scenes/joints/Prismatic.h"
#include "scenes/joints/Pulleys.h"
#include "scenes/joints/Revolute.h"
#include "scenes/joints/RopeJoint.h"
#include "tests/scenes/scene_fixture.h"

namespace {

using scenetest::BodyNear;

const float k_pi = 3.1415927f;

// ---------------------------------------------------------------------------------------
// Revolute

using RevoluteTest = scenetest::SceneFixture<Revolute>;

TEST_F(RevoluteTest, DiscStartsSpinningOnItsLimitedHinge) {
    b2RevoluteJoint* joint = scene->m_joint;
    b2Body* disc = joint->GetBodyB();
    EXPECT_EQ(joint->GetBodyA()->GetType(), b2_staticBody);
    EXPECT_EQ(disc->GetPosition(), b2Vec2(-10.0f, 20.0f));
    EXPECT_FLOAT_EQ(disc->GetAngularVelocity(), 100.0f);
    EXPECT_EQ(disc->GetLinearVelocity(), b2Vec2(-800.0f, 0.0f));
    EXPECT_NEAR(joint->GetAnchorA().y, 12.0f, 1e-5f);
    EXPECT_TRUE(joint->IsLimitEnabled());
    EXPECT_NEAR(joint->GetLowerLimit(), -0.25f * k_pi, 1e-6f);
    EXPECT_NEAR(joint->GetUpperLimit(), 0.5f * k_pi, 1e-6f);
    EXPECT_FALSE(joint->IsMotorEnabled());
    EXPECT_TRUE(joint->GetCollideConnected());
}

TEST_F(RevoluteTest, KeysFlipLimitAndMotorOnePressEach) {
    b2RevoluteJoint* joint = scene->m_joint;
    scene->Keyboard('l');
    EXPECT_FALSE(joint->IsLimitEnabled());
    EXPECT_FALSE(joint->IsMotorEnabled());
    scene->Keyboard('m');
    EXPECT_TRUE(joint->IsMotorEnabled());
    scene->Keyboard('x');  // not a key of the scene
    EXPECT_FALSE(joint->IsLimitEnabled());
    EXPECT_TRUE(joint->IsMotorEnabled());
    scene->Keyboard('l');
    scene->Keyboard('m');
    EXPECT_TRUE(joint->IsLimitEnabled());
    EXPECT_FALSE(joint->IsMotorEnabled());
    EXPECT_NEAR(joint->GetMotorSpeed(), k_pi, 1e-6f);
    EXPECT_FLOAT_EQ(joint->GetMaxMotorTorque(), 10000.0f);
}

// Thrown spinning into its upper limit, the disc on its long arm stays within its limits
// from its first second on, on every frame: by no more than one angular correction of the
// position pass past them, with the motor pressing it into the limit too.
TEST_F(RevoluteTest, DiscStaysWithinItsLimitsWithAndWithoutItsMotor) {
    for (bool motor : {false, true}) {
        SCOPED_TRACE(motor ? "motor on" : "motor off");
        scene = std::make_unique<Revolute>();
        if (motor) {
            scene->Keyboard('m');
        }
        b2RevoluteJoint* joint = scene->m_joint;
        float lowest = b2_maxFloat;
        float highest = -b2_maxFloat;
        for (int frame = 0; frame < 1200; ++frame) {
            Frame();
            if (frame >= 60) {
                lowest = std::min(lowest, joint->GetJointAngle());
                highest = std::max(highest, joint->GetJointAngle());
            }
        }
        EXPECT_GT(lowest, joint->GetLowerLimit() - b2_maxAngularCorrection);
        EXPECT_LT(highest, joint->GetUpperLimit() + b2_maxAngularCorrection);
    }
}

// The platform's upper limit holds it level under the landing ball (restitution 0), which
// then lies on it instead of being thrown back up.
TEST_F(RevoluteTest, PlatformKeepsTheLandingBall) {
    b2Body* ball = BodyNear(scene->World(), b2Vec2(5.0f, 30.0f), b2_dynamicBody);
    ASSERT_NE(ball, nullptr);
    const float resting = 10.0f + 0.2f + 3.0f;  // the platform's top plus the radius
    bool landed = false;
    float highestAfterLanding = 0.0f;
    for (int frame = 0; frame < 600; ++frame) {
        Frame();
        landed = landed || ball->GetPosition().y < resting + 0.1f;
        if (landed) {
            highestAfterLanding = std::max(highestAfterLanding, ball->GetPosition().y);
        }
    }
    ASSERT_TRUE(landed);
    EXPECT_LT(highestAfterLanding, resting + 2.0f) << "thrown back up";
    EXPECT_NEAR(ball->GetPosition().y, resting, 0.1f) << "still on the platform";
}

TEST_F(RevoluteTest, BallTouchesOnlyCategoryOne) {
    b2Body* ball = BodyNear(scene->World(), b2Vec2(5.0f, 30.0f), b2_dynamicBody);
    ASSERT_NE(ball, nullptr);
    for (b2Fixture* fixture : physics::Fixtures(ball)) {
        EXPECT_FLOAT_EQ(fixture->GetShape()->m_radius, 3.0f);
        EXPECT_EQ(fixture->GetFilterData().maskBits, 0x0001);
    }
}

// ---------------------------------------------------------------------------------------
// Prismatic

using PrismaticTest = scenetest::SceneFixture<Prismatic>;

TEST_F(PrismaticTest, MotorDrivesTheSliderToTheUpperLimit) {
    b2PrismaticJoint* joint = scene->m_joint;
    const b2Vec2 axis = joint->GetLocalAxisA();
    EXPECT_NEAR(axis.x, 0.8944272f, 1e-6f);
    EXPECT_NEAR(axis.y, 0.4472136f, 1e-6f);
    EXPECT_NEAR(joint->GetBodyB()->GetAngle(), 0.5f * k_pi, 1e-6f);
    EXPECT_FALSE(joint->GetBodyB()->IsSleepingAllowed());

    Frames(300);
    EXPECT_NEAR(joint->GetJointTranslation(), 20.0f, 0.05f);

    // The force line reports the motor's force over this frame's time step.
    char expected[64];
    std::snprintf(expected, sizeof expected, "Motor Force = %4.0f",
                  static_cast<double>(joint->GetMotorForce(settings.hz)));
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1], expected);
}

// Driven into its upper limit, the slider rests there from then on without bouncing, and
// the printed motor force holds one value.
TEST_F(PrismaticTest, SliderRestsAtItsLimitWithASteadyMotorForce) {
    b2PrismaticJoint* joint = scene->m_joint;
    Frames(180);
    float lowest = b2_maxFloat, highest = -b2_maxFloat;
    std::set<std::string> forceLines;
    for (int frame = 0; frame < 600; ++frame) {
        Frame();
        lowest = std::min(lowest, joint->GetJointTranslation());
        highest = std::max(highest, joint->GetJointTranslation());
        ASSERT_EQ(lines.size(), 2u);
        forceLines.insert(lines[1]);
    }
    EXPECT_GT(lowest, 20.0f - b2_linearSlop);
    EXPECT_LT(highest, 20.0f + b2_linearSlop);
    EXPECT_EQ(forceLines.size(), 1u) << *forceLines.begin() << " ... " << *forceLines.rbegin();
}

TEST_F(PrismaticTest, SpeedKeyReversesTheMotorEvenWhileItIsOff) {
    b2PrismaticJoint* joint = scene->m_joint;
    scene->Keyboard('m');
    EXPECT_FALSE(joint->IsMotorEnabled());
    scene->Keyboard('s');
    EXPECT_FLOAT_EQ(joint->GetMotorSpeed(), -10.0f);
    scene->Keyboard('l');
    EXPECT_FALSE(joint->IsLimitEnabled());
    scene->Keyboard('l');
    EXPECT_TRUE(joint->IsLimitEnabled());

    // Re-enabled, the motor drives the slider back to the lower limit.
    Frames(120);
    scene->Keyboard('m');
    Frames(300);
    EXPECT_NEAR(joint->GetJointTranslation(), 0.0f, 0.05f);

    scene->Keyboard('s');
    EXPECT_FLOAT_EQ(joint->GetMotorSpeed(), 10.0f);
}

// ---------------------------------------------------------------------------------------
// Pulleys

using PulleysTest = scenetest::SceneFixture<Pulleys>;

TEST_F(PulleysTest, ConstraintStaysNearThirtyAsTheBoxesMove) {
    b2PulleyJoint* pulley = scene->m_joint1;
    EXPECT_EQ(pulley->GetGroundAnchorA(), b2Vec2(-10.0f, 30.0f));
    EXPECT_EQ(pulley->GetGroundAnchorB(), b2Vec2(10.0f, 30.0f));
    EXPECT_EQ(pulley->GetAnchorA(), b2Vec2(-10.0f, 18.0f));
    EXPECT_EQ(pulley->GetAnchorB(), b2Vec2(10.0f, 18.0f));

    b2Body* boxA = pulley->GetBodyA();
    const float startY = boxA->GetPosition().y;
    float largestDeparture = 0.0f;
    for (int i = 0; i < 600; ++i) {
        Frame();
        const float value = physics::GetPulleyLengthA(pulley) +
                            pulley->GetRatio() * physics::GetPulleyLengthB(pulley);
        largestDeparture = std::max(largestDeparture, std::fabs(value - 30.0f));
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0].rfind("L1 + 1.50 * L2 = ", 0), 0u) << lines[0];
    }
    EXPECT_LT(largestDeparture, 0.05f);
    // The right side pulls one and a half times as hard: the right box rises, the left one
    // sinks one and a half times as far.
    EXPECT_LT(boxA->GetPosition().y, startY - 2.0f);
    EXPECT_EQ(lines[0], "L1 + 1.50 * L2 = 30.00");
}

// ---------------------------------------------------------------------------------------
// Gears

class GearsTest : public scenetest::SceneFixture<Gears> {
protected:
    // The first assembly: the static small wheel, the plank and the large wheel.
    b2Body* FixedWheel() { return BodyNear(scene->World(), b2Vec2(10.0f, 9.0f), b2_staticBody); }
    b2Body* Plank() { return BodyNear(scene->World(), b2Vec2(10.0f, 8.0f), b2_dynamicBody); }
    b2Body* LargeWheel() { return BodyNear(scene->World(), b2Vec2(10.0f, 6.0f), b2_dynamicBody); }
};

// The gear of the first assembly couples the hinge of the plank on the fixed wheel (plank
// first) and the hinge of the large wheel on the plank, with ratio 2.
TEST_F(GearsTest, FirstAssemblyKeepsItsGearRelationAsThePlankSwings) {
    b2Body* body1 = FixedWheel();
    b2Body* body2 = Plank();
    b2Body* body3 = LargeWheel();
    ASSERT_EQ(body1->GetPosition(), b2Vec2(10.0f, 9.0f));
    ASSERT_EQ(body2->GetPosition(), b2Vec2(10.0f, 8.0f));
    ASSERT_EQ(body3->GetPosition(), b2Vec2(10.0f, 6.0f));
    auto relation = [&] {
        return (body1->GetAngle() - body2->GetAngle()) +
               2.0f * (body3->GetAngle() - body2->GetAngle());
    };

    const float start = relation();
    body2->SetAngularVelocity(4.0f);
    float largestSwing = 0.0f;
    float largestDrift = 0.0f;
    for (int i = 0; i < 300; ++i) {
        Frame();
        largestSwing = std::max(largestSwing, std::fabs(body2->GetAngle()));
        largestDrift = std::max(largestDrift, std::fabs(relation() - start));
    }
    EXPECT_GT(largestSwing, 0.3f);
    EXPECT_LT(largestDrift, 0.02f);
}

TEST_F(GearsTest, SecondAssemblyKeepsBothRelationsAndPrintsTheRatios) {
    EXPECT_FLOAT_EQ(scene->m_joint4->GetRatio(), 2.0f);
    EXPECT_FLOAT_EQ(scene->m_joint5->GetRatio(), -0.5f);
    EXPECT_EQ(scene->m_joint4->GetJoint1(), scene->m_joint1);
    EXPECT_EQ(scene->m_joint4->GetJoint2(), scene->m_joint2);
    EXPECT_EQ(scene->m_joint5->GetJoint1(), scene->m_joint2);
    EXPECT_EQ(scene->m_joint5->GetJoint2(), scene->m_joint3);

    // The plank slides down to its limit and turns both wheels through the gears.
    float largestDrift = 0.0f;
    for (int i = 0; i < 300; ++i) {
        Frame();
        const float theta1 = scene->m_joint1->GetJointAngle();
        const float theta2 = scene->m_joint2->GetJointAngle();
        const float delta = scene->m_joint3->GetJointTranslation();
        largestDrift = std::max(largestDrift, std::fabs(theta1 + 2.0f * theta2));
        largestDrift = std::max(largestDrift, std::fabs(theta2 - 0.5f * delta));
        ASSERT_EQ(lines.size(), 2u);
        EXPECT_EQ(lines[0].rfind("theta1 + 2.00 * theta2 = ", 0), 0u) << lines[0];
        EXPECT_EQ(lines[1].rfind("theta2 + -0.50 * delta = ", 0), 0u) << lines[1];
    }
    EXPECT_NEAR(scene->m_joint3->GetJointTranslation(), -5.0f, 0.05f);
    EXPECT_NEAR(scene->m_joint2->GetJointAngle(), -2.5f, 0.05f);
    EXPECT_LT(largestDrift, 0.02f);
}

// ---------------------------------------------------------------------------------------
// RopeJoint

class RopeJointTest : public scenetest::SceneFixture<RopeJoint> {
protected:
    b2Body* Weight() { return scene->m_ropeDef.bodyB; }

    // The weight's largest distance from the chain's ground point over the frames.
    float FarthestSwing(int frames) {
        float farthest = 0.0f;
        for (int i = 0; i < frames; ++i) {
            Frame();
            farthest = std::max(farthest, b2Distance(Weight()->GetPosition(), b2Vec2(0.0f, 15.0f)));
        }
        return farthest;
    }
};

TEST_F(RopeJointTest, RopeJoinsTheGroundPointAndTheWeight) {
    const physics::RopeJointDef& def = scene->m_ropeDef;
    ASSERT_NE(scene->m_rope, nullptr);
    EXPECT_EQ(def.bodyA->GetType(), b2_staticBody);
    EXPECT_EQ(def.bodyB->GetPosition(), b2Vec2(9.0f, 15.0f));
    EXPECT_EQ(def.localAnchorA, b2Vec2(0.0f, 15.0f));
    EXPECT_EQ(def.localAnchorB, b2Vec2(0.0f, 0.0f));
    EXPECT_FLOAT_EQ(def.maxLength, 9.01f);
    EXPECT_FALSE(def.collideConnected);
    EXPECT_TRUE(physics::IsRopeJoint(scene->m_rope));

    // The weight never touches the links.
    for (b2Fixture* fixture : physics::Fixtures(Weight())) {
        EXPECT_EQ(fixture->GetFilterData().categoryBits, 0x0002);
        EXPECT_EQ(fixture->GetFilterData().maskBits, 0xFFFD);
    }

    // It swings down and stays within the rope's length of the anchor.
    EXPECT_LT(FarthestSwing(300), 9.01f + 0.01f);
    EXPECT_LT(Weight()->GetPosition().y, 10.0f);
}

// The heavy weight stretches the chain of hinges: only the rope keeps it within 9.01.
TEST_F(RopeJointTest, WithoutTheRopeTheWeightSwingsFarther) {
    scene->Keyboard('j');
    EXPECT_GT(FarthestSwing(300), 9.01f + 0.3f);
}

// Switched back on while the weight hangs far beyond its length, the rope pulls the weight
// in over many steps (no farther in one than the position pass's corrections allow), and
// from then on holds it at its length.
TEST_F(RopeJointTest, RopeSwitchedOnFarFromItsLengthPullsTheWeightInGradually) {
    scene->Keyboard('j');
    EXPECT_GT(FarthestSwing(600), 9.01f + 15.0f) << "the chain alone stretches far";
    const float start = b2Distance(Weight()->GetPosition(), b2Vec2(0.0f, 15.0f));
    // How far the chain's hinges are pulled apart, all together.
    auto hingeGaps = [&] {
        float gaps = 0.0f;
        for (b2Joint* j = scene->World()->GetJointList(); j != nullptr; j = j->GetNext()) {
            if (j->GetType() == e_revoluteJoint) {
                gaps += b2Distance(j->GetAnchorA(), j->GetAnchorB());
            }
        }
        return gaps;
    };
    const float gapsBefore = hingeGaps();
    scene->Keyboard('j');

    const float perStep = 3.0f * b2_maxLinearCorrection + 0.1f;  // three position iterations
    b2Vec2 previous = Weight()->GetPosition();
    int pulledInAt = -1;
    float farthestAfter = 0.0f;
    for (int frame = 0; frame < 600; ++frame) {
        Frame();
        EXPECT_LT(b2Distance(previous, Weight()->GetPosition()), perStep) << "frame " << frame;
        EXPECT_LT(hingeGaps(), gapsBefore + 5.0f) << "the rope tears the chain, frame " << frame;
        previous = Weight()->GetPosition();
        const float distance = b2Distance(Weight()->GetPosition(), b2Vec2(0.0f, 15.0f));
        if (pulledInAt < 0 && distance < 9.01f + 0.01f) {
            pulledInAt = frame;
        } else if (pulledInAt >= 0) {
            farthestAfter = std::max(farthestAfter, distance);
        }
    }
    ASSERT_GE(pulledInAt, 0) << "never pulled in from " << start;
    EXPECT_GT(pulledInAt, 10) << "pulled in within a few steps";
    EXPECT_LT(farthestAfter, 9.01f + 0.01f);
}

TEST_F(RopeJointTest, KeyTakesTheRopeAwayAndMakesAnEqualOne) {
    b2World* world = scene->World();
    const int joints = world->GetJointCount();
    b2Body* ground = scene->m_rope->GetBodyA();

    scene->Keyboard('j');
    EXPECT_EQ(scene->m_rope, nullptr);
    EXPECT_EQ(world->GetJointCount(), joints - 1);
    Frame();
    EXPECT_TRUE(HasLine("Rope OFF"));

    scene->Keyboard('j');
    b2Joint* rope = scene->m_rope;
    ASSERT_NE(rope, nullptr);
    EXPECT_EQ(world->GetJointCount(), joints);
    EXPECT_TRUE(physics::IsRopeJoint(rope));
    EXPECT_EQ(rope->GetBodyA(), ground);
    EXPECT_EQ(rope->GetBodyB(), Weight());
    auto* distance = static_cast<b2DistanceJoint*>(rope);
    EXPECT_EQ(distance->GetLocalAnchorA(), b2Vec2(0.0f, 15.0f));
    EXPECT_EQ(distance->GetLocalAnchorB(), b2Vec2(0.0f, 0.0f));
    EXPECT_FLOAT_EQ(physics::GetRopeMaxLength(rope), 9.01f);
    Frame();
    EXPECT_TRUE(HasLine("Rope ON"));
    EXPECT_FALSE(HasLine("Rope OFF"));
}

}  // namespace
