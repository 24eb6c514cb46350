// Joints with the 2.3 definitions: springs by frequency, rigid distance joints, ropes.
#include <gtest/gtest.h>

#include <cmath>

#include "physics/physics.h"

namespace {

// Fixture for the joint tests: a static ground body at the origin and a small dynamic weight at
// (0, 5), under gravity. The tests that measure length hang the weight from the world point (0,
// 10), so each joint starts out 5 long and gravity pulls straight along it, without any swing.
struct Hanging : ::testing::Test {
    b2World world{b2Vec2(0.0f, -10.0f)};
    b2Body* ground = nullptr;
    b2Body* weight = nullptr;

    void SetUp() override {
        b2BodyDef bd;
        // A default body definition is static, so the ground has to be created before the same
        // definition is made dynamic for the weight.
        ground = world.CreateBody(&bd);
        bd.type = b2_dynamicBody;
        bd.position.Set(0.0f, 5.0f);
        weight = world.CreateBody(&bd);
        b2CircleShape circle;
        circle.m_radius = 0.25f;
        physics::CreateFixture(weight, &circle, 1.0f);
    }

    // Steps at 60 Hz, so 120 steps are two simulated seconds.
    void Run(int steps) {
        for (int i = 0; i < steps; ++i) {
            world.Step(1.0f / 60.0f, 8, 3);
        }
    }

    // Measures from the fixed point (0, 10), not from a joint's own anchor, so it also works for a
    // body that no joint holds. A test that anchors elsewhere can't use it.
    float Distance() const { return (weight->GetPosition() - b2Vec2(0.0f, 10.0f)).Length(); }
};

TEST_F(Hanging, DistanceJointWithFrequencyZeroIsRigid) {
    physics::DistanceJointDef jd;
    jd.Initialize(ground, weight, b2Vec2(0.0f, 10.0f), weight->GetPosition());
    b2DistanceJoint* joint = physics::CreateJoint(&world, jd);
    ASSERT_NE(joint, nullptr);
    Run(120);
    EXPECT_NEAR(Distance(), 5.0f, 0.01f);
    EXPECT_FALSE(physics::IsRopeJoint(joint));
    EXPECT_EQ(physics::GetJointType(joint), e_distanceJoint);
}

// A definition filled by hand, the way scenes build webs and pendulums.
TEST_F(Hanging, HandFilledDistanceJointIsRigid) {
    physics::DistanceJointDef jd;
    jd.bodyA = ground;
    jd.bodyB = weight;
    // The ground sits unrotated at the origin, so its local coordinates equal world coordinates.
    jd.localAnchorA.Set(0.0f, 10.0f);
    jd.localAnchorB.SetZero();
    jd.length = 5.0f;
    ASSERT_NE(physics::CreateJoint(&world, jd), nullptr);
    Run(120);
    EXPECT_NEAR(Distance(), 5.0f, 0.01f);
}

// The installed library's own definition, filled the same way, holds nothing.
TEST_F(Hanging, PlainLibraryDistanceJointLetsTheBodyFall) {
    b2DistanceJointDef jd;
    jd.bodyA = ground;
    jd.bodyB = weight;
    jd.localAnchorA.Set(0.0f, 10.0f);
    jd.localAnchorB.SetZero();
    jd.length = 5.0f;
    world.CreateJoint(&jd);
    Run(120);
    // Two seconds of free fall cover about 20, which takes the distance to about 25. The bound of
    // 10 lies far from both that and the held length of 5.
    EXPECT_GT(Distance(), 10.0f);
}

TEST_F(Hanging, SpringOscillatesAtItsFrequency) {
    // With gravity on, the weight would oscillate about a point roughly 0.06 below the rest
    // length, close to the swing's own amplitude of about 0.08, and the crossings would be
    // unevenly spaced.
    world.SetGravity(b2Vec2(0.0f, 0.0f));
    physics::DistanceJointDef jd;
    jd.Initialize(ground, weight, b2Vec2(0.0f, 10.0f), weight->GetPosition());
    jd.frequencyHz = 2.0f;
    jd.dampingRatio = 0.0f;
    b2DistanceJoint* joint = physics::CreateJoint(&world, jd);
    ASSERT_NE(joint, nullptr);
    weight->SetLinearVelocity(b2Vec2(0.0f, -1.0f));

    // Count upward crossings of the rest length: 2 Hz gives 4 of them in 2 seconds.
    int crossings = 0;
    // Starts at zero displacement, and the strict comparison below keeps this start from counting
    // as a crossing.
    float previous = Distance() - 5.0f;
    for (int i = 0; i < 120; ++i) {
        world.Step(1.0f / 60.0f, 8, 3);
        float now = Distance() - 5.0f;
        // Distance shrinks as the weight rises, so an upward crossing goes from positive to zero
        // or below. The first push is downward, so at 2 Hz these fall near 0.25, 0.75, 1.25 and
        // 1.75 s. The next would come at 2.25 s, which leaves a margin at the end of the run.
        if (previous > 0.0f && now <= 0.0f) {
            ++crossings;
        }
        previous = now;
    }
    EXPECT_EQ(crossings, 4);

    physics::Spring spring = physics::GetSpring(joint);
    EXPECT_NEAR(spring.frequencyHz, 2.0f, 1e-4f);
    EXPECT_NEAR(spring.dampingRatio, 0.0f, 1e-6f);
}

TEST_F(Hanging, RopeKeepsAMaximumLengthAndAllowsSlack) {
    physics::RopeJointDef rd;
    rd.bodyA = ground;
    rd.bodyB = weight;
    rd.localAnchorA.Set(0.0f, 10.0f);
    rd.localAnchorB.SetZero();
    rd.maxLength = 9.0f;

    // The weight starts 5 from the anchor: slack, so it falls until the rope is taut.
    b2Joint* rope = physics::CreateJoint(&world, rd);
    ASSERT_NE(rope, nullptr);
    EXPECT_TRUE(physics::IsRopeJoint(rope));
    EXPECT_EQ(physics::GetJointType(rope), e_ropeJoint);
    EXPECT_FLOAT_EQ(physics::GetRopeMaxLength(rope), 9.0f);
    // The free fall of 4 takes about 0.9 s, so three seconds leave the rope time to settle.
    Run(180);
    EXPECT_NEAR(Distance(), 9.0f, 0.02f);

    // Destroyed and made again from the same stored definition.
    world.DestroyJoint(rope);
    // The old pointer is dead after DestroyJoint, so it is replaced before anything is read
    // through it.
    rope = physics::CreateJoint(&world, rd);
    ASSERT_NE(rope, nullptr);
    EXPECT_FLOAT_EQ(physics::GetRopeMaxLength(rope), 9.0f);
}

// The world is never stepped here, so the joints can overlap on the same bodies without working
// against each other. Only the conversion between the settings and what is read back is tested.
TEST_F(Hanging, SpringsRoundTripThroughFrequencyAndDampingRatio) {
    b2BodyDef bd;
    bd.type = b2_dynamicBody;
    b2Body* other = world.CreateBody(&bd);
    b2PolygonShape box;
    box.SetAsBox(1.0f, 0.5f);
    physics::CreateFixture(other, &box, 2.0f);

    physics::WeldJointDef weld;
    weld.Initialize(weight, other, b2Vec2(0.0f, 3.0f));
    weld.frequencyHz = 5.0f;
    weld.dampingRatio = 0.7f;
    physics::Spring w = physics::GetSpring(physics::CreateJoint(&world, weld));
    EXPECT_NEAR(w.frequencyHz, 5.0f, 1e-3f);
    EXPECT_NEAR(w.dampingRatio, 0.7f, 1e-4f);

    physics::WheelJointDef wheel;
    wheel.Initialize(other, weight, weight->GetPosition(), b2Vec2(0.0f, 1.0f));
    wheel.frequencyHz = 4.0f;
    wheel.dampingRatio = 0.7f;
    b2WheelJoint* wheelJoint = physics::CreateJoint(&world, wheel);
    physics::Spring s = physics::GetSpring(wheelJoint);
    EXPECT_NEAR(s.frequencyHz, 4.0f, 1e-3f);
    EXPECT_NEAR(s.dampingRatio, 0.7f, 1e-4f);
    // Both values differ from those at creation, so a stale setting would show up.
    physics::SetSpring(wheelJoint, 1.5f, 0.2f);
    s = physics::GetSpring(wheelJoint);
    EXPECT_NEAR(s.frequencyHz, 1.5f, 1e-3f);
    EXPECT_NEAR(s.dampingRatio, 0.2f, 1e-4f);

    physics::MouseJointDef mouse;
    mouse.bodyA = ground;
    mouse.bodyB = weight;
    mouse.target = weight->GetPosition();
    // Frequency and damping ratio are left at the definition's defaults, which the checks below
    // expect to be 5 Hz and 0.7.
    mouse.maxForce = 1000.0f * weight->GetMass();
    b2MouseJoint* mouseJoint = physics::CreateJoint(&world, mouse);
    ASSERT_NE(mouseJoint, nullptr);
    // The library's stiffness for 5 Hz, 0.7 on the dragged body alone.
    float omega = 2.0f * b2_pi * 5.0f;
    // The weight's mass is about 0.196 and omega squared about 987, giving a stiffness near 194.
    EXPECT_NEAR(mouseJoint->GetStiffness(), weight->GetMass() * omega * omega, 1e-3f);
    physics::Spring m = physics::GetSpring(mouseJoint);
    EXPECT_NEAR(m.frequencyHz, 5.0f, 1e-3f);
    EXPECT_NEAR(m.dampingRatio, 0.7f, 1e-4f);
}

TEST_F(Hanging, PulleyReportsCurrentLengths) {
    b2BodyDef bd;
    bd.type = b2_dynamicBody;
    bd.position.Set(4.0f, 5.0f);
    b2Body* other = world.CreateBody(&bd);
    b2CircleShape circle;
    circle.m_radius = 0.25f;
    physics::CreateFixture(other, &circle, 1.0f);

    b2PulleyJointDef pd;
    pd.Initialize(weight, other, b2Vec2(0.0f, 10.0f), b2Vec2(4.0f, 10.0f), weight->GetPosition(),
                  other->GetPosition(), 1.0f);
    auto* pulley = static_cast<b2PulleyJoint*>(physics::CreateJoint(&world, pd));
    ASSERT_NE(pulley, nullptr);
    // Moves the weight without a step, so the new length must come from the body's current
    // position: 10 - 7 = 3. The other side stays at 5.
    weight->SetTransform(b2Vec2(0.0f, 7.0f), 0.0f);
    EXPECT_NEAR(physics::GetPulleyLengthA(pulley), 3.0f, 1e-5f);
    EXPECT_NEAR(physics::GetPulleyLengthB(pulley), 5.0f, 1e-5f);
    EXPECT_NEAR(pulley->GetLengthA(), 5.0f, 1e-5f);  // the library's: the creation length
}

TEST(Bodies, ActiveIsTheEnabledState) {
    b2World world(b2Vec2(0.0f, -10.0f));
    b2BodyDef bd;
    b2Body* body = world.CreateBody(&bd);
    EXPECT_TRUE(physics::IsActive(body));
    physics::SetActive(body, false);
    EXPECT_FALSE(physics::IsActive(body));
    EXPECT_FALSE(body->IsEnabled());
}

// The counters are global and any world step in the same process can move them, so the test
// compares against values taken just before the call.
TEST(Counters, TimeOfImpactMovesTheLibraryCounters) {
    b2PolygonShape box;
    box.SetAsBox(0.5f, 0.5f);
    b2TOIInput input;
    input.proxyA.Set(&box, 0);
    input.proxyB.Set(&box, 0);
    // A sweep does not initialise itself, so each field is set before sweepA is copied to sweepB.
    input.sweepA.localCenter.SetZero();
    input.sweepA.c0.Set(0.0f, 0.0f);
    input.sweepA.c.Set(0.0f, 0.0f);
    input.sweepA.a0 = input.sweepA.a = 0.0f;
    input.sweepA.alpha0 = 0.0f;
    input.sweepB = input.sweepA;
    // B moves from x = 5 to -5 past the resting A. The boxes have half-width 0.5, so they meet
    // when B's centre is near x = 1, about 0.4 of the way through.
    input.sweepB.c0.Set(5.0f, 0.0f);
    input.sweepB.c.Set(-5.0f, 0.0f);
    input.tMax = 1.0f;

    int32 toiCalls = b2_toiCalls;
    int32 gjkCalls = b2_gjkCalls;
    b2TOIOutput output;
    b2TimeOfImpact(&output, &input);
    EXPECT_EQ(output.state, b2TOIOutput::e_touching);
    EXPECT_EQ(b2_toiCalls, toiCalls + 1);
    EXPECT_GT(b2_gjkCalls, gjkCalls);
    EXPECT_GE(b2_toiMaxIters, 1);
    // The total over all calls can't be less than the largest count of a single call.
    EXPECT_GE(b2_toiIters, b2_toiMaxIters);
}

TEST(Version, LibraryReportsItsVersion) {
    b2Version v = physics::LibraryVersion();
    EXPECT_EQ(v.major, 2);
    // Looser than the joint solve test, which requires minor version 4 exactly.
    EXPECT_GE(v.minor, 3);
}

}  // namespace
