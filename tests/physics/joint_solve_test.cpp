// Revolute and prismatic limits and motors, ropes and springs as the 2.3 series solved them,
// and the mechanism that puts the layer's solve into the installed library's joints.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <ostream>
#include <vector>

#include "physics/joints/solve.h"
#include "physics/physics.h"
#include "tests/support/bodies.h"

namespace {

const float k_dt = 1.0f / 60.0f;

void Step(b2World* world, int steps = 1) {
    for (int i = 0; i < steps; ++i) {
        world->Step(k_dt, 8, 3);
    }
}

// ---------------------------------------------------------------------------------------
// Revolute limits and motor: a disc of radius 0.5 on an arm of 8 from its hinge, the
// proportions where a limit solved apart from the point constraint lets go.

struct HingeCase {
    const char* name;
    float lower, upper;
    float spin;  // the arm's starting angular velocity
    bool motor;  // driving towards the upper limit with π rad/s
    float gravity;
    float heldAt;  // the angle it must end at
};

void PrintTo(const HingeCase& c, std::ostream* os) {
    *os << c.name;
}

class HingeLimit : public ::testing::TestWithParam<HingeCase> {
protected:
    void SetUp() override {
        const HingeCase& c = GetParam();
        world.SetGravity(b2Vec2(0.0f, c.gravity));
        b2Body* ground = testsupport::AddBody(&world, b2_staticBody, b2Vec2(0.0f, 0.0f));
        disc = testsupport::AddCircle(&world, b2_dynamicBody, b2Vec2(8.0f, 0.0f), 0.5f, 5.0f);
        disc->SetAngularVelocity(c.spin);
        disc->SetLinearVelocity(b2Vec2(0.0f, 8.0f * c.spin));
        b2RevoluteJointDef jd;
        jd.Initialize(ground, disc, b2Vec2(0.0f, 0.0f));
        jd.enableLimit = true;
        jd.lowerAngle = c.lower;
        jd.upperAngle = c.upper;
        jd.enableMotor = c.motor;
        jd.motorSpeed = b2_pi;
        jd.maxMotorTorque = 10000.0f;
        joint = static_cast<b2RevoluteJoint*>(physics::CreateJoint(&world, jd));
        ASSERT_NE(joint, nullptr);
    }

    // The angle's range over `steps` steps.
    std::pair<float, float> Range(int steps) {
        float lowest = b2_maxFloat, highest = -b2_maxFloat;
        for (int i = 0; i < steps; ++i) {
            Step(&world);
            lowest = std::min(lowest, joint->GetJointAngle());
            highest = std::max(highest, joint->GetJointAngle());
        }
        return {lowest, highest};
    }

    b2World world{b2Vec2(0.0f, 0.0f)};
    b2Body* disc = nullptr;
    b2RevoluteJoint* joint = nullptr;
};

// How far past a limit the position pass leaves a joint that came to rest on it.
const float k_angularSlack = b2_angularSlop + 0.005f;

// The arm goes past its limit no farther than it travels in the step in which it reaches
// it: from the next step on the limit and the point constraint are solved together and
// stop it there. (The position pass then brings it back only slowly: its limit correction
// turns the disc about its own centre, and the point correction turns most of that back.)
TEST_P(HingeLimit, HoldsTheArmWithinItsLimits) {
    const HingeCase& c = GetParam();
    const float overshoot = std::fabs(c.spin) * k_dt + k_angularSlack;
    const auto [lowest, highest] = Range(600);
    EXPECT_GT(lowest, c.lower - overshoot);
    EXPECT_LT(highest, c.upper + overshoot);
    EXPECT_NEAR(joint->GetJointAngle(), c.heldAt, overshoot);
    EXPECT_NEAR(joint->GetJointSpeed(), 0.0f, 0.01f) << "at rest on its limit";
    EXPECT_TRUE(physics::IsFinite(&world));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HingeLimit,
    ::testing::Values(
        HingeCase{"spun into the upper limit", -0.79f, 1.57f, 20.0f, false, 0.0f, 1.57f},
        HingeCase{"spun into the lower limit", -0.79f, 1.57f, -20.0f, false, 0.0f, -0.79f},
        HingeCase{"falling onto the lower limit", -0.5f, 0.5f, 0.0f, false, -10.0f, -0.5f},
        HingeCase{"thrown up against gravity into the upper limit", -1.0f, 0.2f, 5.0f, true, -10.0f,
                  0.2f},
        HingeCase{"equal limits, spun", 0.0f, 0.0f, 10.0f, false, -10.0f, 0.0f},
        HingeCase{"motor against the upper limit", -0.79f, 1.57f, 0.0f, true, -10.0f, 1.57f}),
    [](const ::testing::TestParamInfo<HingeCase>& info) { return std::to_string(info.index); });

class HingeMotor : public HingeLimit {};

// The motor presses the arm into its limit with all its torque, step after step.
TEST_P(HingeMotor, MotorAgainstTheLimitReadsItsFullTorque) {
    Step(&world, 120);
    for (int i = 0; i < 120; ++i) {
        Step(&world);
        EXPECT_NEAR(joint->GetMotorTorque(1.0f / k_dt), 10000.0f, 1.0f);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, HingeMotor,
                         ::testing::Values(HingeCase{"motor against the upper limit", -0.79f, 1.57f,
                                                     0.0f, true, 0.0f, 1.57f}));

class HingeSwitched : public HingeLimit {};

// A limit switched on while the arm turns on beyond it stops the arm where it is, and the
// arm never goes farther.
TEST_P(HingeSwitched, LimitSwitchedOnBeyondItStopsTheArm) {
    joint->EnableLimit(false);
    Step(&world, 60);
    const float beyond = joint->GetJointAngle();
    ASSERT_GT(beyond, 2.5f);
    joint->EnableLimit(true);
    const auto [lowest, highest] = Range(300);
    EXPECT_LT(highest, beyond + std::fabs(GetParam().spin) * k_dt + k_angularSlack);
    EXPECT_GT(lowest, GetParam().lower);
    EXPECT_NEAR(joint->GetJointSpeed(), 0.0f, 0.01f);
}

INSTANTIATE_TEST_SUITE_P(Cases, HingeSwitched,
                         ::testing::Values(HingeCase{"limit off, then on", -0.79f, 1.57f, 3.0f,
                                                     false, 0.0f, 1.57f}));

// ---------------------------------------------------------------------------------------
// Prismatic limits and motor: a slider whose centre lies 5 off its axis.

struct SliderCase {
    const char* name;
    float lower, upper;
    float speed;  // along the axis at the start
    bool motor;   // driving towards the upper limit
    float heldAt;
};

void PrintTo(const SliderCase& c, std::ostream* os) {
    *os << c.name;
}

class SliderLimit : public ::testing::TestWithParam<SliderCase> {};

TEST_P(SliderLimit, StopsAtTheLimitAndRestsThere) {
    const SliderCase& c = GetParam();
    b2World world(b2Vec2(0.0f, -10.0f));
    b2Body* ground = testsupport::AddBody(&world, b2_staticBody, b2Vec2(0.0f, 0.0f));
    b2Body* slider =
        testsupport::AddBox(&world, b2_dynamicBody, b2Vec2(0.0f, 5.0f), 2.0f, 0.5f, 5.0f);
    slider->SetLinearVelocity(c.speed * b2Vec2(0.8f, 0.6f));
    b2PrismaticJointDef jd;
    jd.Initialize(ground, slider, b2Vec2(0.0f, 0.0f), b2Vec2(0.8f, 0.6f));
    jd.enableLimit = true;
    jd.lowerTranslation = c.lower;
    jd.upperTranslation = c.upper;
    jd.enableMotor = c.motor;
    jd.motorSpeed = 10.0f;
    jd.maxMotorForce = 10000.0f;
    auto* joint = static_cast<b2PrismaticJoint*>(physics::CreateJoint(&world, jd));
    ASSERT_NE(joint, nullptr);

    Step(&world, 180);
    float lowest = b2_maxFloat, highest = -b2_maxFloat;
    float forceLow = b2_maxFloat, forceHigh = -b2_maxFloat;
    for (int i = 0; i < 300; ++i) {
        Step(&world);
        lowest = std::min(lowest, joint->GetJointTranslation());
        highest = std::max(highest, joint->GetJointTranslation());
        forceLow = std::min(forceLow, joint->GetMotorForce(1.0f / k_dt));
        forceHigh = std::max(forceHigh, joint->GetMotorForce(1.0f / k_dt));
    }
    EXPECT_NEAR(lowest, c.heldAt, b2_linearSlop);
    EXPECT_NEAR(highest, c.heldAt, b2_linearSlop);
    EXPECT_LT(forceHigh - forceLow, 1.0f) << "a steady motor force";
    EXPECT_NEAR(slider->GetAngle(), 0.0f, b2_angularSlop);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SliderLimit,
    ::testing::Values(SliderCase{"falling onto the lower limit", -3.0f, 3.0f, 0.0f, false, -3.0f},
                      SliderCase{"thrown into the upper limit", -3.0f, 3.0f, 30.0f, false, -3.0f},
                      SliderCase{"motor against the upper limit", -3.0f, 3.0f, 0.0f, true, 3.0f},
                      SliderCase{"equal limits, thrown", 1.0f, 1.0f, 30.0f, false, 1.0f},
                      SliderCase{"motor against equal limits", 1.0f, 1.0f, 0.0f, true, 1.0f}),
    [](const ::testing::TestParamInfo<SliderCase>& info) { return std::to_string(info.index); });

// ---------------------------------------------------------------------------------------
// Ropes

struct RopeWorld : ::testing::Test {
    void SetUp() override {
        ground = testsupport::AddBody(&world, b2_staticBody, b2Vec2(0.0f, 0.0f));
        weight = testsupport::AddCircle(&world, b2_dynamicBody, b2Vec2(0.0f, 0.0f), 0.25f, 1.0f);
    }
    b2Joint* Rope(float length) {
        physics::RopeJointDef rd;
        rd.bodyA = ground;
        rd.bodyB = weight;
        rd.localAnchorA.Set(0.0f, 0.0f);
        rd.localAnchorB.SetZero();
        rd.maxLength = length;
        return physics::CreateJoint(&world, rd);
    }
    float Length() const { return weight->GetPosition().Length(); }

    b2World world{b2Vec2(0.0f, 0.0f)};
    b2Body* ground = nullptr;
    b2Body* weight = nullptr;
};

// While slack the rope pulls nothing; the step that would carry the weight beyond the
// length is stopped at it, and the weight stays there.
TEST_F(RopeWorld, SlackRopeLetsTheWeightMoveFreelyUntilTaut) {
    weight->SetTransform(b2Vec2(1.0f, 0.0f), 0.0f);
    weight->SetLinearVelocity(b2Vec2(6.0f, 0.0f));
    ASSERT_NE(Rope(5.0f), nullptr);
    for (int i = 0; i < 30; ++i) {
        Step(&world);
        EXPECT_FLOAT_EQ(weight->GetLinearVelocity().x, 6.0f) << "slack at step " << i;
    }
    Step(&world, 30);
    EXPECT_NEAR(Length(), 5.0f, b2_linearSlop);
    EXPECT_NEAR(weight->GetLinearVelocity().x, 0.0f, 1e-3f);
}

// Made far shorter than the weight's distance, the rope pulls it in by at most the position
// pass's linear corrections in a step, and no velocity is given to it.
TEST_F(RopeWorld, TautRopeFarFromItsLengthPullsTheWeightInGradually) {
    weight->SetTransform(b2Vec2(20.0f, 0.0f), 0.0f);
    ASSERT_NE(Rope(5.0f), nullptr);
    float previous = Length();
    int steps = 0;
    while (Length() > 5.0f + b2_linearSlop && steps < 600) {
        Step(&world);
        ++steps;
        EXPECT_LE(previous - Length(), 3.0f * b2_maxLinearCorrection + 1e-4f);
        EXPECT_NEAR(weight->GetLinearVelocity().Length(), 0.0f, 1e-3f);
        previous = Length();
    }
    EXPECT_GE(steps, 20);
    Step(&world, 60);
    EXPECT_NEAR(Length(), 5.0f, b2_linearSlop);
}

// ---------------------------------------------------------------------------------------
// Springs: the measured frequency of a body's oscillation against the setting, where the
// constraint's effective mass differs from the body's mass.

// The frequency of `displacement` (from its rest at 0) over `steps` steps, from the time
// between its first and last upward zero crossings.
float MeasuredFrequency(b2World* world, const std::function<float()>& displacement, int steps) {
    std::vector<int> crossings;
    float previous = displacement();
    for (int i = 0; i < steps; ++i) {
        Step(world);
        const float now = displacement();
        if (previous < 0.0f && now >= 0.0f) {
            crossings.push_back(i);
        }
        previous = now;
    }
    if (crossings.size() < 2) {
        return 0.0f;
    }
    const float periods = static_cast<float>(crossings.size() - 1);
    return periods / (static_cast<float>(crossings.back() - crossings.front()) * k_dt);
}

struct SpringWorld : ::testing::Test {
    // A rod 4 long and 0.2 thick, at rest across the x axis; its tip is at (0, 2).
    void SetUp() override {
        ground = testsupport::AddBody(&world, b2_staticBody, b2Vec2(0.0f, 0.0f));
        rod = testsupport::AddBox(&world, b2_dynamicBody, b2Vec2(0.0f, 0.0f), 0.1f, 2.0f, 1.0f);
        rod->SetSleepingAllowed(false);
    }
    b2World world{b2Vec2(0.0f, 0.0f)};
    b2Body* ground = nullptr;
    b2Body* rod = nullptr;
};

// A spring pulling the rod's tip sideways moves the tip against the rod's mass and its
// rotation about the centre: the effective mass is a quarter of the rod's.
TEST_F(SpringWorld, DistanceSpringOnTheRodsTipKeepsItsFrequency) {
    physics::DistanceJointDef jd;
    jd.Initialize(ground, rod, b2Vec2(-5.0f, 2.0f), b2Vec2(0.0f, 2.0f));
    jd.frequencyHz = 1.5f;
    jd.dampingRatio = 0.0f;
    b2DistanceJoint* spring = physics::CreateJoint(&world, jd);
    ASSERT_NE(spring, nullptr);
    rod->ApplyLinearImpulse(b2Vec2(0.2f * rod->GetMass(), 0.0f),
                            rod->GetWorldPoint(b2Vec2(0.0f, 2.0f)), true);
    const float hz = MeasuredFrequency(
        &world, [&] { return spring->GetCurrentLength() - 5.0f; }, 600);
    EXPECT_NEAR(hz, 1.5f, 0.03f * 1.5f);
    EXPECT_FLOAT_EQ(physics::GetSpring(spring).frequencyHz, 1.5f);
}

// A wheel's suspension along its axis, the wheel's anchor on the rod's tip.
TEST_F(SpringWorld, WheelSuspensionOnTheRodsTipKeepsItsFrequency) {
    physics::WheelJointDef jd;
    jd.Initialize(ground, rod, b2Vec2(0.0f, 2.0f), b2Vec2(1.0f, 0.0f));
    jd.frequencyHz = 2.0f;
    jd.dampingRatio = 0.0f;
    b2WheelJoint* wheel = physics::CreateJoint(&world, jd);
    ASSERT_NE(wheel, nullptr);
    rod->ApplyLinearImpulse(b2Vec2(0.2f * rod->GetMass(), 0.0f),
                            rod->GetWorldPoint(b2Vec2(0.0f, 2.0f)), true);
    const float hz = MeasuredFrequency(
        &world, [&] { return wheel->GetJointTranslation(); }, 600);
    EXPECT_NEAR(hz, 2.0f, 0.03f * 2.0f);
}

// A soft weld at the rod's centre of mass, whose body origin lies 3 away: the spring acts on
// the inertia about the centre, not about the origin.
TEST_F(SpringWorld, WeldSpringKeepsItsFrequencyAboutTheCentreOfMass) {
    b2Body* offset = testsupport::AddBody(&world, b2_dynamicBody, b2Vec2(-3.0f, 10.0f));
    offset->SetSleepingAllowed(false);
    b2FixtureDef material;
    material.density = 1.0f;
    testsupport::AddBoxFixture(offset, 0.1f, 2.0f, material, b2Vec2(3.0f, 0.0f));
    physics::WeldJointDef jd;
    jd.Initialize(ground, offset, offset->GetWorldCenter());
    jd.frequencyHz = 2.0f;
    jd.dampingRatio = 0.0f;
    b2WeldJoint* weld = physics::CreateJoint(&world, jd);
    ASSERT_NE(weld, nullptr);
    offset->SetAngularVelocity(0.1f);
    const float hz = MeasuredFrequency(
        &world, [&] { return offset->GetAngle(); }, 600);
    EXPECT_NEAR(hz, 2.0f, 0.03f * 2.0f);
    EXPECT_FLOAT_EQ(physics::GetSpring(weld).frequencyHz, 2.0f);
}

// The spring's frequency keeps its meaning when its body's mass changes after creation, for
// the distance and the mouse joint alike.
TEST_F(SpringWorld, SpringsKeepTheirFrequencyWhenTheBodyGetsHeavier) {
    physics::DistanceJointDef jd;
    jd.Initialize(ground, rod, b2Vec2(-5.0f, 2.0f), b2Vec2(0.0f, 2.0f));
    jd.frequencyHz = 1.5f;
    b2DistanceJoint* spring = physics::CreateJoint(&world, jd);
    ASSERT_NE(spring, nullptr);
    for (b2Fixture* f : physics::Fixtures(rod)) {
        physics::SetDensity(f, 8.0f);
    }
    rod->ResetMassData();
    rod->ApplyLinearImpulse(b2Vec2(0.2f * rod->GetMass(), 0.0f),
                            rod->GetWorldPoint(b2Vec2(0.0f, 2.0f)), true);
    EXPECT_NEAR(MeasuredFrequency(
                    &world, [&] { return spring->GetCurrentLength() - 5.0f; }, 600),
                1.5f, 0.03f * 1.5f);
    world.DestroyJoint(spring);

    physics::MouseJointDef md;
    md.bodyA = ground;
    md.bodyB = rod;
    md.target = rod->GetWorldCenter();
    md.maxForce = 1e6f;
    md.frequencyHz = 1.0f;
    md.dampingRatio = 0.0f;
    b2MouseJoint* mouse = physics::CreateJoint(&world, md);
    ASSERT_NE(mouse, nullptr);
    const b2Vec2 target = rod->GetWorldCenter();
    for (b2Fixture* f : physics::Fixtures(rod)) {
        physics::SetDensity(f, 1.0f);
    }
    rod->ResetMassData();
    rod->SetAngularVelocity(0.0f);
    rod->SetLinearVelocity(b2Vec2(0.1f, 0.0f));
    EXPECT_NEAR(MeasuredFrequency(
                    &world, [&] { return rod->GetWorldCenter().x - target.x; }, 600),
                1.0f, 0.03f);
    EXPECT_FLOAT_EQ(physics::GetSpring(mouse).frequencyHz, 1.0f);
}

// ---------------------------------------------------------------------------------------
// The mechanism

// Every joint kind the layer solves is solved by the layer's class once made, whichever way
// it is made; the library's own definitions of the soft kinds keep the library's solve.
TEST(LayerSolve, JointsMadeThroughTheLayerAreSolvedByIt) {
    b2World world(b2Vec2(0.0f, -10.0f));
    b2Body* ground = testsupport::AddBody(&world, b2_staticBody, b2Vec2(0.0f, 0.0f));
    b2Body* body = testsupport::AddCircle(&world, b2_dynamicBody, b2Vec2(1.0f, 1.0f), 0.5f, 1.0f);
    b2RevoluteJointDef revolute;
    revolute.Initialize(ground, body, b2Vec2(0.0f, 1.0f));
    b2PrismaticJointDef prismatic;
    prismatic.Initialize(ground, body, b2Vec2(0.0f, 1.0f), b2Vec2(1.0f, 0.0f));
    physics::DistanceJointDef distance;
    distance.Initialize(ground, body, b2Vec2(0.0f, 3.0f), body->GetPosition());
    physics::RopeJointDef rope;
    rope.bodyA = ground;
    rope.bodyB = body;
    rope.maxLength = 4.0f;
    physics::WheelJointDef wheel;
    wheel.Initialize(ground, body, body->GetPosition(), b2Vec2(0.0f, 1.0f));
    physics::WeldJointDef weld;
    weld.Initialize(ground, body, body->GetPosition());
    weld.frequencyHz = 3.0f;
    physics::MouseJointDef mouse;
    mouse.bodyA = ground;
    mouse.bodyB = body;
    mouse.target = body->GetPosition();
    mouse.maxForce = 100.0f;

    std::vector<b2Joint*> made = {
        physics::CreateJoint(&world, revolute), physics::CreateJoint(&world, prismatic),
        physics::CreateJoint(&world, distance), physics::CreateJoint(&world, rope),
        physics::CreateJoint(&world, wheel),    physics::CreateJoint(&world, weld),
        physics::CreateJoint(&world, mouse)};
    for (b2Joint* joint : made) {
        ASSERT_NE(joint, nullptr);
        EXPECT_TRUE(physics::solve::IsAdopted(joint)) << joint->GetType();
    }
    b2DistanceJointDef plain;
    plain.Initialize(ground, body, b2Vec2(0.0f, 3.0f), body->GetPosition());
    made.push_back(physics::CreateJoint(&world, plain));
    EXPECT_FALSE(physics::solve::IsAdopted(made.back()));
    Step(&world, 60);
    EXPECT_TRUE(physics::IsFinite(&world));
    // The library's own pointers, kept from before each replacement, are the addresses the
    // layer handed out: the world's list and the bodies' edges reach every joint as made.
    std::sort(made.begin(), made.end());
    std::vector<b2Joint*> listed, edged;
    for (b2Joint* j = world.GetJointList(); j != nullptr; j = j->GetNext()) {
        listed.push_back(j);
    }
    for (b2JointEdge* e = body->GetJointList(); e != nullptr; e = e->next) {
        EXPECT_EQ(e->other, ground);
        edged.push_back(e->joint);
    }
    std::sort(listed.begin(), listed.end());
    std::sort(edged.begin(), edged.end());
    EXPECT_EQ(listed, made);
    EXPECT_EQ(edged, made);
}

// A limit state lives in a float of the library's between the layer's set-up and its solve:
// each state comes back as itself, and no other float, whatever the library or a diverging
// body left there, is read as one (nor converted: the sanitizers' build would catch a NaN or
// huge value cast to an integer).
TEST(LayerSolve, LimitStateIsReadOnlyFromTheLayersOwnCodes) {
    using physics::solve::DecodeLimitState;
    using physics::solve::EncodeLimitState;
    using physics::solve::LimitState;
    for (LimitState state :
         {LimitState::inactive, LimitState::atLower, LimitState::atUpper, LimitState::equal}) {
        EXPECT_EQ(DecodeLimitState(EncodeLimitState(state)), state) << static_cast<int>(state);
    }
    const float notCodes[] = {std::numeric_limits<float>::quiet_NaN(),
                              -std::numeric_limits<float>::quiet_NaN(),
                              std::numeric_limits<float>::infinity(),
                              -std::numeric_limits<float>::infinity(),
                              std::numeric_limits<float>::max(),
                              -std::numeric_limits<float>::max(),
                              1e12f,
                              -1.0f,
                              -2.0f,
                              0.5f,
                              std::nextafter(1.0f, 2.0f),
                              std::nextafter(2.0f, 0.0f),
                              2.999f,
                              4.0f,
                              std::numeric_limits<float>::denorm_min()};
    for (float stored : notCodes) {
        EXPECT_EQ(DecodeLimitState(stored), LimitState::inactive) << stored;
    }
}

// A soft joint's setting goes with the joint, however the library destroys it.
TEST(LayerSolve, DestroyedJointsLeaveNoSetting) {
    b2World world(b2Vec2(0.0f, 0.0f));
    b2Body* ground = testsupport::AddBody(&world, b2_staticBody, b2Vec2(0.0f, 0.0f));
    b2Body* body = testsupport::AddCircle(&world, b2_dynamicBody, b2Vec2(2.0f, 0.0f), 0.5f, 1.0f);
    physics::DistanceJointDef jd;
    jd.Initialize(ground, body, b2Vec2(0.0f, 0.0f), body->GetPosition());
    jd.frequencyHz = 4.0f;
    b2Joint* explicitly = physics::CreateJoint(&world, jd);
    b2Joint* withItsBody = physics::CreateJoint(&world, jd);
    ASSERT_NE(explicitly, nullptr);
    ASSERT_NE(withItsBody, nullptr);
    EXPECT_EQ(physics::solve::SpringSetting(explicitly).frequencyHz, 4.0f);

    world.DestroyJoint(explicitly);
    EXPECT_EQ(physics::solve::SpringSetting(explicitly).frequencyHz, 0.0f);
    world.DestroyBody(body);
    EXPECT_EQ(physics::solve::SpringSetting(withItsBody).frequencyHz, 0.0f);
}

// Given the library's solve back, a joint is the library's class again, in the world's lists
// as before, without a setting left behind.
TEST(LayerSolve, RestoredJointIsTheLibrarysOwnAgain) {
    b2World world(b2Vec2(0.0f, -10.0f));
    b2Body* ground = testsupport::AddBody(&world, b2_staticBody, b2Vec2(0.0f, 0.0f));
    b2Body* body = testsupport::AddCircle(&world, b2_dynamicBody, b2Vec2(2.0f, 0.0f), 0.5f, 1.0f);
    physics::DistanceJointDef jd;
    jd.Initialize(ground, body, b2Vec2(0.0f, 0.0f), body->GetPosition());
    jd.frequencyHz = 4.0f;
    b2Joint* spring = physics::CreateJoint(&world, jd);
    ASSERT_NE(spring, nullptr);
    const float stiffness = static_cast<b2DistanceJoint*>(spring)->GetStiffness();

    EXPECT_EQ(physics::solve::RestoreLibrarySolve(spring), spring);
    EXPECT_FALSE(physics::solve::IsAdopted(spring));
    EXPECT_EQ(physics::solve::SpringSetting(spring).frequencyHz, 0.0f);
    EXPECT_EQ(static_cast<b2DistanceJoint*>(spring)->GetStiffness(), stiffness);
    EXPECT_EQ(world.GetJointList(), spring);
    EXPECT_EQ(body->GetJointList()->joint, spring);
    Step(&world, 30);
    EXPECT_TRUE(physics::IsFinite(&world));
    world.DestroyBody(body);
    EXPECT_EQ(world.GetJointCount(), 0);
}

// The layer's classes are the library's joint classes with other solver functions: they rely
// on the installed library's joint layout, sizes and virtual solver hooks, which the code
// checks at compile time against the headers. The version it was written and checked
// against is the 2.4 series; another release needs physics/joints/ read against its
// headers again before this test is changed.
TEST(LayerSolve, InstalledLibraryIsTheOneTheJointSolveWasWrittenFor) {
    const b2Version version = physics::LibraryVersion();
    EXPECT_EQ(version.major, 2);
    EXPECT_EQ(version.minor, 4) << "the joint solve in physics/joints/ overrides the 2.4 joint "
                                   "classes' solver and reads their members: check it against "
                                   "this release's headers";
}

}  // namespace
