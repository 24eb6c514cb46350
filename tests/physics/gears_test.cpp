// Gear joints as the 2.3 library made them, including a gear over a revolute joint whose
// second body is static, which the installed library cannot take as it is.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "physics/physics.h"

namespace {

// A static hub, an arm hinged on it and a wheel hinged on the arm. The hub's hinge names the
// arm first and the static hub second, so the installed library would refuse to gear it.
struct ArmOnStaticHub : ::testing::Test {
    b2World world{b2Vec2(0.0f, -10.0f)};
    b2Body* hub = nullptr;
    b2Body* arm = nullptr;
    b2Body* wheel = nullptr;
    b2Joint* hubHinge = nullptr;
    b2Joint* wheelHinge = nullptr;

    void SetUp() override {
        b2BodyDef bd;
        bd.position.Set(0.0f, 10.0f);
        hub = world.CreateBody(&bd);

        bd.type = b2_dynamicBody;
        bd.position.Set(0.0f, 8.0f);
        arm = world.CreateBody(&bd);
        b2PolygonShape box;
        box.SetAsBox(0.25f, 3.0f);
        physics::CreateFixture(arm, &box, 5.0f);

        bd.position.Set(0.0f, 6.0f);
        wheel = world.CreateBody(&bd);
        b2CircleShape circle;
        circle.m_radius = 1.0f;
        physics::CreateFixture(wheel, &circle, 5.0f);

        b2RevoluteJointDef jd;
        jd.Initialize(arm, hub, hub->GetPosition());
        hubHinge = physics::CreateJoint(&world, jd);
        jd.Initialize(arm, wheel, wheel->GetPosition());
        wheelHinge = physics::CreateJoint(&world, jd);
    }

    b2GearJointDef GearDef(float ratio) const {
        b2GearJointDef gd;
        gd.bodyA = hub;
        gd.bodyB = wheel;
        gd.joint1 = hubHinge;
        gd.joint2 = wheelHinge;
        gd.ratio = ratio;
        return gd;
    }

    // The 2.3 gear relation over the two hinges as they were defined: each hinge's angle is
    // its second body's angle minus its first body's.
    float Relation(float ratio) const {
        return (hub->GetAngle() - arm->GetAngle()) + ratio * (wheel->GetAngle() - arm->GetAngle());
    }

    int JointCount() const { return world.GetJointCount(); }
};

TEST_F(ArmOnStaticHub, GearKeepsTheRelationAsTheArmSwings) {
    const float ratio = 2.0f;
    b2GearJointDef gd = GearDef(ratio);
    b2GearJoint* gear = physics::CreateGearJoint(&world, &gd);
    ASSERT_NE(gear, nullptr);

    // The hub's hinge was rebuilt the other way round; the world holds it instead of the old.
    ASSERT_NE(gd.joint1, nullptr);
    EXPECT_EQ(gd.joint1->GetBodyA(), hub);
    EXPECT_EQ(gd.joint1->GetBodyB(), arm);
    EXPECT_EQ(gd.joint2, wheelHinge);
    EXPECT_EQ(gear->GetJoint1(), gd.joint1);
    EXPECT_EQ(JointCount(), 3);
    EXPECT_FLOAT_EQ(gear->GetRatio(), -ratio);
    EXPECT_FLOAT_EQ(gd.ratio, ratio);

    const float start = Relation(ratio);
    arm->SetAngularVelocity(6.0f);
    float largestSwing = 0.0f;
    float largestWheelTurn = 0.0f;
    float largestDrift = 0.0f;
    for (int i = 0; i < 240; ++i) {
        world.Step(1.0f / 60.0f, 8, 3);
        largestSwing = std::max(largestSwing, std::fabs(arm->GetAngle()));
        largestWheelTurn =
            std::max(largestWheelTurn, std::fabs(wheel->GetAngle() - arm->GetAngle()));
        largestDrift = std::max(largestDrift, std::fabs(Relation(ratio) - start));
    }
    EXPECT_GT(largestSwing, 0.3f);
    // The wheel turns on the arm by half the swing: it is not just carried along.
    EXPECT_NEAR(largestWheelTurn, 0.5f * largestSwing, 0.02f);
    EXPECT_LT(largestDrift, 0.02f);
}

// The rebuilt hinge keeps the old one's limits, mirrored to its own angle: the arm stays
// within the same range of angles about the hub.
TEST_F(ArmOnStaticHub, RebuiltHingeKeepsItsLimitsAndMotor) {
    world.DestroyJoint(hubHinge);
    b2RevoluteJointDef jd;
    jd.Initialize(arm, hub, hub->GetPosition());
    jd.enableLimit = true;
    jd.lowerAngle = -0.2f;  // of hub angle - arm angle: the arm turns from -0.5 to 0.2
    jd.upperAngle = 0.5f;
    jd.enableMotor = false;
    jd.motorSpeed = 1.5f;
    jd.maxMotorTorque = 7.0f;
    hubHinge = physics::CreateJoint(&world, jd);

    b2GearJointDef gd = GearDef(2.0f);
    ASSERT_NE(physics::CreateGearJoint(&world, &gd), nullptr);
    auto* rebuilt = static_cast<b2RevoluteJoint*>(gd.joint1);
    EXPECT_TRUE(rebuilt->IsLimitEnabled());
    EXPECT_FLOAT_EQ(rebuilt->GetLowerLimit(), -0.5f);
    EXPECT_FLOAT_EQ(rebuilt->GetUpperLimit(), 0.2f);
    EXPECT_FALSE(rebuilt->IsMotorEnabled());
    EXPECT_FLOAT_EQ(rebuilt->GetMotorSpeed(), -1.5f);
    EXPECT_FLOAT_EQ(rebuilt->GetMaxMotorTorque(), 7.0f);

    for (float spin : {6.0f, -6.0f}) {
        arm->SetAngularVelocity(spin);
        float lowest = 0.0f;
        float highest = 0.0f;
        for (int i = 0; i < 120; ++i) {
            world.Step(1.0f / 60.0f, 8, 3);
            lowest = std::min(lowest, arm->GetAngle());
            highest = std::max(highest, arm->GetAngle());
        }
        EXPECT_GT(lowest, -0.5f - 0.05f) << "spin " << spin;
        EXPECT_LT(highest, 0.2f + 0.05f) << "spin " << spin;
    }
}

// A gear whose joints the installed library takes as they are: nothing is rebuilt.
TEST_F(ArmOnStaticHub, GearOverDynamicBodiesIsMadeAsGiven) {
    b2BodyDef bd;
    bd.type = b2_dynamicBody;
    bd.position.Set(3.0f, 6.0f);
    b2Body* second = world.CreateBody(&bd);
    b2CircleShape circle;
    circle.m_radius = 0.5f;
    physics::CreateFixture(second, &circle, 1.0f);
    b2RevoluteJointDef jd;
    jd.Initialize(arm, second, second->GetPosition());
    b2Joint* secondHinge = physics::CreateJoint(&world, jd);

    b2GearJointDef gd = GearDef(-0.5f);
    gd.joint1 = secondHinge;
    b2GearJoint* gear = physics::CreateGearJoint(&world, &gd);
    ASSERT_NE(gear, nullptr);
    EXPECT_EQ(gd.joint1, secondHinge);
    EXPECT_EQ(gd.joint2, wheelHinge);
    EXPECT_FLOAT_EQ(gear->GetRatio(), -0.5f);
}

// Refused gears leave every joint where it was.
TEST_F(ArmOnStaticHub, RefusedGearChangesNothing) {
    // A prismatic joint whose second body is static is not rebuilt.
    b2PrismaticJointDef pd;
    pd.Initialize(arm, hub, hub->GetPosition(), b2Vec2(0.0f, 1.0f));
    b2Joint* slide = physics::CreateJoint(&world, pd);
    ASSERT_NE(slide, nullptr);
    b2GearJointDef overSlide = GearDef(1.0f);
    overSlide.joint1 = slide;
    int jointsBefore = JointCount();
    EXPECT_EQ(physics::CreateGearJoint(&world, &overSlide), nullptr);
    EXPECT_EQ(overSlide.joint1, slide);
    EXPECT_EQ(JointCount(), jointsBefore);

    // A hinge another gear already couples is not rebuilt either: that gear would be left
    // with a destroyed joint. (Its second body was dynamic when it was geared.)
    b2BodyDef bd;
    bd.type = b2_dynamicBody;
    bd.position.Set(0.0f, 4.0f);
    b2Body* spinner = world.CreateBody(&bd);
    b2CircleShape circle;
    circle.m_radius = 0.5f;
    physics::CreateFixture(spinner, &circle, 1.0f);
    b2RevoluteJointDef jd;
    jd.Initialize(arm, spinner, spinner->GetPosition());
    b2Joint* spinnerHinge = physics::CreateJoint(&world, jd);
    b2GearJointDef first = GearDef(1.0f);
    first.joint1 = spinnerHinge;
    ASSERT_NE(physics::CreateGearJoint(&world, &first), nullptr);
    spinner->SetType(b2_staticBody);

    b2GearJointDef second = GearDef(1.0f);
    second.joint1 = spinnerHinge;
    jointsBefore = JointCount();
    EXPECT_EQ(physics::CreateGearJoint(&world, &second), nullptr);
    EXPECT_EQ(second.joint1, spinnerHinge);
    EXPECT_EQ(JointCount(), jointsBefore);

    // The same joint twice, and no definition at all.
    b2GearJointDef twice = GearDef(1.0f);
    twice.joint2 = twice.joint1;
    EXPECT_EQ(physics::CreateGearJoint(&world, &twice), nullptr);
    EXPECT_EQ(physics::CreateGearJoint(&world, nullptr), nullptr);
    EXPECT_EQ(JointCount(), jointsBefore);
    world.Step(1.0f / 60.0f, 8, 3);
}

}  // namespace
