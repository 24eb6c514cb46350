/*
 * Checks a plank that carries a hanging box, slides along the ground on a joint, and changes body
 * type by key. One group of tests reads the joints and the types directly after construction or a
 * key press. The other places the plank or lets it run, steps frames, and looks at the velocity
 * that the scene's turning rule leaves. That rule acts on a kinematic plank alone, so its tests
 * press 'k' first and set position and velocity afterwards, because the key sets a velocity of its
 * own.
 */
#include "scenes/stacking/BodyTypes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>

#include "tests/scenes/scene_fixture.h"

namespace {

class BodyTypesTest : public scenetest::SceneFixture<BodyTypes> {
protected:
    // Returns the first joint of the type, or null. Callers cast the result to the matching joint
    // class, which is valid because the type was compared here.
    b2Joint* JointOfType(b2JointType type) const {
        for (b2Joint* j = scene->World()->GetJointList(); j != nullptr; j = j->GetNext()) {
            if (j->GetType() == type) {
                return j;
            }
        }
        return nullptr;
    }
};

TEST_F(BodyTypesTest, PlankHangsTheBoxAndSlidesOnTheGround) {
    auto* hinge = static_cast<b2RevoluteJoint*>(JointOfType(e_revoluteJoint));
    ASSERT_NE(hinge, nullptr);
    EXPECT_EQ(hinge->GetBodyA(), scene->m_hangingBox);
    EXPECT_EQ(hinge->GetBodyB(), scene->m_plank);
    // The anchor is in world coordinates, and the slider below is anchored at the same point, (0,
    // 5).
    EXPECT_EQ(hinge->GetAnchorA(), b2Vec2(0.0f, 5.0f));
    EXPECT_TRUE(hinge->IsMotorEnabled());
    EXPECT_EQ(hinge->GetMotorSpeed(), 0.0f);
    EXPECT_EQ(hinge->GetMaxMotorTorque(), 50.0f);
    EXPECT_FALSE(hinge->IsLimitEnabled());

    auto* slider = static_cast<b2PrismaticJoint*>(JointOfType(e_prismaticJoint));
    ASSERT_NE(slider, nullptr);
    EXPECT_EQ(slider->GetBodyA()->GetType(), b2_staticBody);
    EXPECT_EQ(slider->GetBodyB(), scene->m_plank);
    EXPECT_EQ(slider->GetAnchorB(), b2Vec2(0.0f, 5.0f));
    EXPECT_EQ(slider->GetLocalAxisA(), b2Vec2(1.0f, 0.0f));
    EXPECT_TRUE(slider->IsLimitEnabled());
    EXPECT_EQ(slider->GetLowerLimit(), -10.0f);
    EXPECT_EQ(slider->GetUpperLimit(), 10.0f);
    EXPECT_TRUE(slider->IsMotorEnabled());
    EXPECT_EQ(slider->GetMaxMotorForce(), 1000.0f);
    EXPECT_EQ(slider->GetMotorSpeed(), 0.0f);

    // The plank runs from x = -4 to 4 at height 5.
    const b2AABB plank = (*physics::Fixtures(scene->m_plank).begin())->GetAABB(0);
    // The slack is for the thin skin that the library adds around a polygon when it computes its
    // box.
    EXPECT_NEAR(plank.lowerBound.x, -4.0f, 0.02f);
    EXPECT_NEAR(plank.upperBound.x, 4.0f, 0.02f);
    EXPECT_NEAR(plank.GetCenter().y, 5.0f, 1e-5f);
    EXPECT_EQ(scene->m_plankSpeed, 3.0f);
}

TEST_F(BodyTypesTest, StaticAndDynamicKeysOnlySetTheType) {
    // Gives the plank a velocity to lose, so that the zero after 's' is a result and not the
    // starting value.
    scene->m_plank->SetLinearVelocity(b2Vec2(1.0f, 0.0f));
    scene->Keyboard('s');
    EXPECT_EQ(scene->m_plank->GetType(), b2_staticBody);
    EXPECT_EQ(scene->m_plank->GetLinearVelocity(), b2Vec2(0.0f, 0.0f)) << "the library's SetType";
    scene->Keyboard('d');
    EXPECT_EQ(scene->m_plank->GetType(), b2_dynamicBody);
    // Going back to dynamic does not bring the earlier velocity back.
    EXPECT_EQ(scene->m_plank->GetLinearVelocity(), b2Vec2(0.0f, 0.0f));
    // A key without a meaning here must leave the type as it was.
    scene->Keyboard('x');
    EXPECT_EQ(scene->m_plank->GetType(), b2_dynamicBody);
}

TEST_F(BodyTypesTest, KinematicKeyOnAStaticPlankMakesItKinematicThenSetsItsVelocity) {
    scene->Keyboard('s');
    scene->m_plank->SetAngularVelocity(0.0f);
    scene->Keyboard('k');
    EXPECT_EQ(scene->m_plank->GetType(), b2_kinematicBody);
    // The library ignores a velocity set on a static body. The plank must therefore become
    // kinematic before it gets its -3; in the other order it would stand still.
    EXPECT_EQ(scene->m_plank->GetLinearVelocity(), b2Vec2(-3.0f, 0.0f));
    EXPECT_EQ(scene->m_plank->GetAngularVelocity(), 0.0f);
    EXPECT_TRUE(scene->m_plank->IsAwake());
}

// A kinematic plank at x moving at vx: after one frame, moving at expectedVx.
struct ReversalCase {
    float x;
    float vx;
    float expectedVx;
};

// GoogleTest finds this by argument type and uses it to describe the case in its messages.
void PrintTo(const ReversalCase& c, std::ostream* os) {
    *os << "x " << c.x << ", vx " << c.vx;
}

class PlankReversalTest : public BodyTypesTest,
                          public ::testing::WithParamInterface<ReversalCase> {};

TEST_P(PlankReversalTest, TurnsBackOnlyBeyondTenWhileMovingOutward) {
    const ReversalCase& c = GetParam();
    scene->Keyboard('k');
    scene->m_plank->SetTransform(b2Vec2(c.x, 5.0f), 0.0f);
    // The vertical 0.5 is there to show that the rule flips the x component alone and leaves y as
    // it was.
    scene->m_plank->SetLinearVelocity(b2Vec2(c.vx, 0.5f));
    Frame();
    EXPECT_EQ(scene->m_plank->GetLinearVelocity().x, c.expectedVx);
    EXPECT_EQ(scene->m_plank->GetLinearVelocity().y, 0.5f);
}

// At exactly -10 the plank keeps its -3, although the frame carries it to about -10.05: the rule
// looks at the position before the step, and turning waits for the next frame. A plank standing
// outside the band has no outward motion to reverse, so it stays at 0.
INSTANTIATE_TEST_SUITE_P(Band, PlankReversalTest,
                         ::testing::Values(ReversalCase{-10.5f, -3.0f, 3.0f},   // out, outward
                                           ReversalCase{-10.5f, 3.0f, 3.0f},    // out, inward
                                           ReversalCase{-10.0f, -3.0f, -3.0f},  // at the edge
                                           ReversalCase{-9.5f, -3.0f, -3.0f},   // inside
                                           ReversalCase{9.5f, 3.0f, 3.0f},      // inside
                                           ReversalCase{10.5f, 3.0f, -3.0f},    // out, outward
                                           ReversalCase{10.5f, -3.0f, -3.0f},   // out, inward
                                           ReversalCase{-12.0f, 0.0f, 0.0f},    // standing
                                           ReversalCase{12.0f, 0.0f, 0.0f}));

TEST_F(BodyTypesTest, ReversalRuleLeavesADynamicPlankAlone) {
    scene->m_plank->SetTransform(b2Vec2(-10.5f, 5.0f), 0.0f);
    scene->m_plank->SetLinearVelocity(b2Vec2(-3.0f, 0.0f));
    // Pausing keeps gravity, contacts and the joint motors from changing the velocity, so only the
    // turning rule could alter it.
    settings.pause = 1;
    Frame();
    EXPECT_EQ(scene->m_plank->GetLinearVelocity().x, -3.0f);
}

TEST_F(BodyTypesTest, KinematicPlankShuttlesBetweenTheEndsOfTheBand) {
    Frames(30);
    scene->Keyboard('k');
    float lowest = scene->m_plank->GetPosition().x;
    float highest = lowest;
    bool turnedAtLeft = false;
    // 720 frames at 3 / 60 = 0.05 units each make 36 units of travel. From near the middle, about
    // 10 lead to the left end and 20 more to the right one, so both ends are reached.
    for (int i = 0; i < 60 * 12; ++i) {
        const float vxBefore = scene->m_plank->GetLinearVelocity().x;
        Frame();
        const b2Body* plank = scene->m_plank;
        lowest = std::min(lowest, plank->GetPosition().x);
        highest = std::max(highest, plank->GetPosition().x);
        // A turn changes the sign and not the speed, so the magnitude has to stay exactly 3 after
        // each frame.
        ASSERT_EQ(std::fabs(plank->GetLinearVelocity().x), 3.0f);
        if (vxBefore < 0.0f && plank->GetLinearVelocity().x > 0.0f) {
            turnedAtLeft = true;
        }
    }
    EXPECT_TRUE(turnedAtLeft);
    // One step (0.05 units) past the band at either end, no more.
    EXPECT_LT(lowest, -10.0f);
    // The turn comes one frame after the band is left, so the overshoot is at most one step of
    // 0.05; 0.06 leaves room for rounding.
    EXPECT_GT(lowest, -10.0f - 0.06f);
    EXPECT_GT(highest, 10.0f);
    EXPECT_LT(highest, 10.0f + 0.06f);
}

}  // namespace
