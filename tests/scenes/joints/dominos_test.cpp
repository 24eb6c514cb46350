/*
 * Checks the domino machine as built and as it runs: the rod's rigid link, the hinges, and a
 * swinging weight that topples the row, with a control run in which the weight hangs still. Joints
 * are found by type and bodies by their start position, so moving bodies are looked up before the
 * first frame and their pointers kept. The tests then step the scene and read angles, positions
 * and contacts from the live world.
 */
#include "scenes/joints/Dominos.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "tests/scenes/scene_fixture.h"

namespace {

using scenetest::BodyNear;
using scenetest::ContactBetween;

class DominosTest : public scenetest::SceneFixture<Dominos> {
protected:
    b2DistanceJoint* Rod() {
        for (b2Joint* j = scene->World()->GetJointList(); j != nullptr; j = j->GetNext()) {
            if (j->GetType() == e_distanceJoint) {
                return static_cast<b2DistanceJoint*>(j);
            }
        }
        return nullptr;
    }
    std::vector<b2Body*> Dominoes() {
        std::vector<b2Body*> dominoes;
        // Left to right from x = -6 to x = 3, so index 0 is the domino nearest the weight.
        for (int i = 0; i < 10; ++i) {
            dominoes.push_back(BodyNear(scene->World(), b2Vec2(-6.0f + i, 11.25f), b2_dynamicBody));
        }
        return dominoes;
    }
};

TEST_F(DominosTest, RodHangsOnARigidLinkAtItsBuiltLength) {
    b2DistanceJoint* rod = Rod();
    ASSERT_NE(rod, nullptr);
    EXPECT_EQ(physics::GetJointType(rod), e_distanceJoint) << "not a rope";
    EXPECT_EQ(rod->GetBodyA()->GetPosition(), b2Vec2(-0.9f, 1.0f)) << "the lever";
    EXPECT_EQ(rod->GetBodyB()->GetPosition(), b2Vec2(7.4f, 1.0f));
    EXPECT_EQ(rod->GetLocalAnchorA(), b2Vec2(6.0f, 0.0f));
    EXPECT_EQ(rod->GetLocalAnchorB(), b2Vec2(0.0f, -1.0f));
    EXPECT_FALSE(rod->GetCollideConnected());

    const physics::Spring spring = physics::GetSpring(rod);
    EXPECT_EQ(spring.frequencyHz, 0.0f);
    EXPECT_EQ(spring.dampingRatio, 0.0f);

    // From the lever's right end (turned by -0.15) down to the rod's foot at (7.4, 0).
    const b2Vec2 leverEnd(-0.9f + 6.0f * std::cos(0.15f), 1.0f - 6.0f * std::sin(0.15f));
    // The lever's end is at about (5.03, 0.10), which makes the link about 2.37 long.
    const float length = b2Distance(leverEnd, b2Vec2(7.4f, 0.0f));
    EXPECT_NEAR(rod->GetLength(), length, 1e-5f);
    // Equal limits make the joint rigid; with a gap between them and no spring, the distance could
    // vary freely inside it.
    EXPECT_EQ(rod->GetMinLength(), rod->GetLength()) << "rigid";
    EXPECT_EQ(rod->GetMaxLength(), rod->GetLength());

    // It stays at that length while the machine runs, but for a brief give of a few
    // hundredths under an impact late in the run.
    float worst = 0.0f;
    // Measured after each frame, because a brief stretch or squeeze would be gone by the end.
    for (int i = 0; i < 600; ++i) {
        Frame();
        worst =
            std::max(worst, std::fabs(b2Distance(rod->GetAnchorA(), rod->GetAnchorB()) - length));
    }
    EXPECT_LT(worst, 0.05f);
}

TEST_F(DominosTest, HingesLetTheirBodiesTouch) {
    int hinges = 0;
    for (b2Joint* j = scene->World()->GetJointList(); j != nullptr; j = j->GetNext()) {
        if (j->GetType() == e_revoluteJoint) {
            ++hinges;
            EXPECT_TRUE(j->GetCollideConnected());
        }
    }
    // Also keeps the loop from passing without having found a hinge.
    EXPECT_EQ(hinges, 4);
}

TEST_F(DominosTest, WeightSwingsIntoTheFirstDominoAndTheRowFalls) {
    const std::vector<b2Body*> dominoes = Dominoes();
    b2Body* weight = BodyNear(scene->World(), b2Vec2(-10.0f, 15.0f), b2_dynamicBody);
    ASSERT_EQ(weight->GetMass(), 2.5f);

    bool struck = false;
    // Stops at the first touch, since the contact may be gone some frames later.
    for (int i = 0; i < 180 && !struck; ++i) {
        Frame();
        struck = ContactBetween(weight, dominoes[0]) != nullptr;
    }
    EXPECT_TRUE(struck);

    Frames(60 * 5);
    for (int i = 0; i < 10; ++i) {
        EXPECT_GT(std::fabs(dominoes[i]->GetAngle()), 0.5f) << "domino " << i << " toppled";
        EXPECT_LT(dominoes[i]->GetPosition().y, 11.0f) << "domino " << i;
    }
}

TEST_F(DominosTest, UntouchedRowStandsWithoutTheWeight) {
    b2Body* weight = BodyNear(scene->World(), b2Vec2(-10.0f, 15.0f), b2_dynamicBody);
    // A quarter turn about (-7, 15) carries (-10, 15) to (-7, 12), so position and angle change
    // together.
    weight->SetTransform(b2Vec2(-7.0f, 12.0f), 0.5f * b2_pi);  // hanging still below its pin
    Frames(60 * 5);
    for (b2Body* domino : Dominoes()) {
        EXPECT_NEAR(domino->GetAngle(), 0.0f, 0.01f);
    }
}

}  // namespace
