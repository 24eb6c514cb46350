#include "scenes/stacking/ApplyForce.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>

#include "tests/scenes/scene_fixture.h"

namespace {

class ApplyForceTest : public scenetest::SceneFixture<ApplyForce> {
protected:
    b2Body* Ship() const { return scene->m_controlledBody; }
};

TEST_F(ApplyForceTest, ShipIsTwoTrianglesPointingDownThatDamp) {
    b2Body* ship = Ship();
    EXPECT_EQ(scenetest::FixtureCount(ship), 2);
    EXPECT_FLOAT_EQ(ship->GetLinearDamping(), 0.1f);
    EXPECT_FLOAT_EQ(ship->GetAngularDamping(), 5.0f);
    // Each triangle is the other's mirror image: the mass centre lies on the body's y axis,
    // here pointing down, and the denser right half pulls it towards +x in the body frame.
    const b2Vec2 centre = ship->GetLocalCenter();
    EXPECT_GT(centre.x, 0.0f);
    EXPECT_GT(centre.y, 0.0f);
    EXPECT_LT(ship->GetWorldCenter().y, 2.0f);
}

TEST_F(ApplyForceTest, EachBoxHasGroundFrictionFromItsMassAndInertia) {
    int frictionJoints = 0;
    for (b2Joint* j = scene->World()->GetJointList(); j != nullptr; j = j->GetNext()) {
        ASSERT_EQ(j->GetType(), e_frictionJoint);
        auto* friction = static_cast<b2FrictionJoint*>(j);
        ++frictionJoints;
        EXPECT_EQ(friction->GetBodyA()->GetType(), b2_staticBody);
        EXPECT_EQ(friction->GetBodyA()->GetPosition(), b2Vec2(0.0f, 20.0f));
        EXPECT_TRUE(friction->GetCollideConnected());
        EXPECT_EQ(friction->GetLocalAnchorA(), b2Vec2(0.0f, 0.0f));
        EXPECT_EQ(friction->GetLocalAnchorB(), b2Vec2(0.0f, 0.0f));
        // Unit boxes: mass 1 and inertia 1/6, so force 10 and torque 10 sqrt(1/3).
        EXPECT_FLOAT_EQ(friction->GetBodyB()->GetMass(), 1.0f);
        EXPECT_FLOAT_EQ(friction->GetMaxForce(), 10.0f);
        EXPECT_NEAR(friction->GetMaxTorque(), 10.0f * std::sqrt(1.0f / 3.0f), 1e-5f);
        EXPECT_NEAR(friction->GetMaxTorque(), 5.77f, 0.01f);
    }
    EXPECT_EQ(frictionJoints, 10);
}

TEST_F(ApplyForceTest, WithoutKeysNothingMoves) {
    Frames(120);
    for (b2Body* b = scene->World()->GetBodyList(); b != nullptr; b = b->GetNext()) {
        EXPECT_EQ(b->GetLinearVelocity(), b2Vec2(0.0f, 0.0f));
        EXPECT_EQ(b->GetAngularVelocity(), 0.0f);
    }
    EXPECT_EQ(Ship()->GetPosition(), b2Vec2(0.0f, 2.0f));
}

TEST_F(ApplyForceTest, ThrustPushesAlongTheShipsOwnAxisForOneStep) {
    b2Body* ship = Ship();
    const float mass = ship->GetMass();
    const float dt = 1.0f / settings.hz;
    scene->Keyboard('w');
    Frame();
    // Turned by pi, the ship's -y axis points up: a push of 200 upwards, off its centre.
    const b2Vec2 v1 = ship->GetLinearVelocity();
    EXPECT_NEAR(v1.x, 0.0f, 1e-4f);
    EXPECT_NEAR(v1.y, 200.0f / mass * dt, 0.01f * 200.0f / mass * dt);
    EXPECT_NE(ship->GetAngularVelocity(), 0.0f) << "the thrust acts 2 units from the origin";

    // The next step has no force left: only damping slows the ship.
    Frame();
    const b2Vec2 v2 = ship->GetLinearVelocity();
    EXPECT_LT(v2.y, v1.y);
    EXPECT_GT(v2.y, 0.99f * v1.y);
}

struct TorqueCase {
    char key;
    float sign;
};

void PrintTo(const TorqueCase& c, std::ostream* os) {
    *os << "key " << c.key;
}

class TorqueKeyTest : public ApplyForceTest, public ::testing::WithParamInterface<TorqueCase> {};

TEST_P(TorqueKeyTest, TurnsTheShipForOneStep) {
    b2Body* ship = Ship();
    const TorqueCase& c = GetParam();
    scene->Keyboard(c.key);
    Frame();
    // One step of the torque about the mass centre, less one step of angular damping.
    const float dt = 1.0f / settings.hz;
    const b2Vec2 centre = ship->GetLocalCenter();
    const float centralInertia = ship->GetInertia() - ship->GetMass() * b2Dot(centre, centre);
    const float expected = c.sign * 50.0f / centralInertia * dt / (1.0f + dt * 5.0f);
    const float w1 = ship->GetAngularVelocity();
    EXPECT_NEAR(w1, expected, 1e-3f * std::fabs(expected));
    Frame();
    EXPECT_LT(std::fabs(ship->GetAngularVelocity()), std::fabs(w1)) << "no torque left, damped";
}

INSTANTIATE_TEST_SUITE_P(Keys, TorqueKeyTest,
                         ::testing::Values(TorqueCase{'a', 1.0f}, TorqueCase{'d', -1.0f}));

}  // namespace
