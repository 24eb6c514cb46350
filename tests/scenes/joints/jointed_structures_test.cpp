// The jointed structures: Web, Bridge, Chain and Cantilever.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "scenes/joints/Bridge.h"
#include "scenes/joints/Cantilever.h"
#include "scenes/joints/Chain.h"
#include "scenes/joints/Web.h"
#include "tests/scenes/scene_fixture.h"

namespace {

using scenetest::BodyNear;

// ---------------------------------------------------------------------------------------
// Web

class WebTest : public scenetest::SceneFixture<Web> {
protected:
    // Which of the eight joint slots are still filled, as "01234567" with '-' for empty.
    std::string FilledJointSlots() const {
        std::string slots;
        for (int i = 0; i < 8; ++i) {
            slots += scene->m_joints[i] != nullptr ? static_cast<char>('0' + i) : '-';
        }
        return slots;
    }

    int JointCount() const { return scene->World()->GetJointCount(); }

    void Press(unsigned char key, int times = 1) {
        for (int i = 0; i < times; ++i) {
            scene->Keyboard(key);
        }
    }

    const std::vector<std::string> k_lines = {"This demonstrates a soft distance joint.",
                                              "Press: (b) to delete a body, (j) to delete a joint"};
};

TEST_F(WebTest, JointsAreTwoHertzSpringsAtTheirStartingLengths) {
    for (b2Joint* joint : scene->m_joints) {
        ASSERT_EQ(physics::GetJointType(joint), e_distanceJoint);
        auto* distance = static_cast<b2DistanceJoint*>(joint);
        const physics::Spring spring = physics::GetSpring(distance);
        EXPECT_NEAR(spring.frequencyHz, 2.0f, 1e-3f);
        EXPECT_FLOAT_EQ(spring.dampingRatio, 0.0f);
        EXPECT_NEAR(distance->GetLength(), b2Distance(joint->GetAnchorA(), joint->GetAnchorB()),
                    1e-5f);
    }
    // The first joint ties the lower-left box's outer corner to the ground point (-10, 0).
    EXPECT_EQ(scene->m_joints[0]->GetAnchorA(), b2Vec2(-10.0f, 0.0f));
    EXPECT_EQ(scene->m_joints[0]->GetAnchorB(), b2Vec2(-5.5f, 4.5f));
    EXPECT_EQ(scene->m_joints[7]->GetBodyA(), scene->m_bodies[3]);
    EXPECT_EQ(scene->m_joints[7]->GetBodyB(), scene->m_bodies[0]);
}

// Under gravity the springs stretch: the boxes sink, swing and come to rest on the springs
// well above the floor, instead of hanging rigidly or falling.
TEST_F(WebTest, BoxesHangOnTheSprings) {
    float largestDrop = 0.0f;
    for (int i = 0; i < 600; ++i) {
        Frame();
        for (int b = 0; b < 4; ++b) {
            const float startY = b < 2 ? 5.0f : 15.0f;
            largestDrop = std::max(largestDrop, startY - scene->m_bodies[b]->GetPosition().y);
        }
    }
    EXPECT_GT(largestDrop, 0.2f);
    EXPECT_LT(largestDrop, 4.0f);

    // Settled: another two seconds barely move them.
    Frames(1200);
    b2Vec2 before[4];
    for (int b = 0; b < 4; ++b) {
        before[b] = scene->m_bodies[b]->GetPosition();
    }
    Frames(120);
    for (int b = 0; b < 4; ++b) {
        EXPECT_LT(b2Distance(before[b], scene->m_bodies[b]->GetPosition()), 0.1f) << "box " << b;
        EXPECT_GT(scene->m_bodies[b]->GetPosition().y, 1.0f) << "box " << b;
    }
}

TEST_F(WebTest, DeletingTheFirstBodyTakesItsThreeJoints) {
    Press('b');
    EXPECT_EQ(scene->m_bodies[0], nullptr);
    EXPECT_NE(scene->m_bodies[1], nullptr);
    EXPECT_EQ(FilledJointSlots(), "-123-56-");
    EXPECT_EQ(JointCount(), 5);

    Press('j');
    EXPECT_EQ(FilledJointSlots(), "--23-56-");
    EXPECT_EQ(JointCount(), 4);
    Frame();
    EXPECT_EQ(lines, k_lines);
}

TEST_F(WebTest, EightJointPressesRemoveEveryJointAndTheBoxesFall) {
    Press('j', 8);
    EXPECT_EQ(FilledJointSlots(), "--------");
    EXPECT_EQ(JointCount(), 0);
    Press('j');  // nothing left
    EXPECT_EQ(JointCount(), 0);

    // One second of free fall: 5 down, or onto the floor.
    Frames(60);
    for (int b = 0; b < 4; ++b) {
        const float startY = b < 2 ? 5.0f : 15.0f;
        EXPECT_GT(startY - scene->m_bodies[b]->GetPosition().y, 4.0f) << "box " << b;
    }
    EXPECT_EQ(lines, k_lines);
}

TEST_F(WebTest, FourBodyPressesLeaveTheJointKeyNothingToDo) {
    Press('b', 4);
    for (b2Body* body : scene->m_bodies) {
        EXPECT_EQ(body, nullptr);
    }
    EXPECT_EQ(FilledJointSlots(), "--------");
    EXPECT_EQ(JointCount(), 0);
    Press('b');
    Press('j');
    EXPECT_EQ(scene->World()->GetBodyCount(), 2);  // the two static grounds
    Frame();
    EXPECT_EQ(lines, k_lines);
}

// Deleting the box the mouse drags ends the drag; the mouse joint is no web joint.
TEST_F(WebTest, DeletingADraggedBodyEndsTheDrag) {
    scene->MouseDown(b2Vec2(-5.0f, 5.0f));
    ASSERT_NE(scene->MouseJoint(), nullptr);
    scene->MouseMove(b2Vec2(-6.0f, 6.0f));
    Frame();

    Press('b');
    EXPECT_EQ(scene->MouseJoint(), nullptr);
    EXPECT_EQ(FilledJointSlots(), "-123-56-");
    EXPECT_EQ(JointCount(), 5);
    scene->MouseUp(b2Vec2(-6.0f, 6.0f));
    Frames(10);
}

// ---------------------------------------------------------------------------------------
// Bridge

using BridgeTest = scenetest::SceneFixture<Bridge>;

TEST_F(BridgeTest, PinnedAtBothEndsItCarriesItsLoad) {
    // The last joint names the last plank first and the ground second.
    b2Joint* last = nullptr;
    for (b2Joint* joint = scene->World()->GetJointList(); joint != nullptr;
         joint = joint->GetNext()) {
        if (joint->GetBodyB()->GetType() == b2_staticBody) {
            ASSERT_EQ(last, nullptr) << "one joint to the ground as body B";
            last = joint;
        }
    }
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->GetBodyA()->GetPosition(), b2Vec2(14.5f, 5.0f));
    EXPECT_EQ(last->GetAnchorA(), b2Vec2(15.0f, 5.0f));

    Frames(300);
    b2Body* first = BodyNear(scene->World(), b2Vec2(-14.5f, 5.0f), b2_dynamicBody);
    b2Body* middle = BodyNear(scene->World(), b2Vec2(0.5f, 4.0f), b2_dynamicBody);
    EXPECT_NEAR(first->GetPosition().y, 5.0f, 0.3f);
    EXPECT_NEAR(last->GetBodyA()->GetPosition().y, 5.0f, 0.3f);
    // The middle sags under the triangles and balls but stays well above the floor.
    EXPECT_LT(middle->GetPosition().y, 5.0f);
    EXPECT_GT(middle->GetPosition().y, 2.0f);
    EXPECT_NEAR(b2Distance(last->GetAnchorA(), last->GetAnchorB()), 0.0f, 0.05f);
}

// ---------------------------------------------------------------------------------------
// Chain

using ChainTest = scenetest::SceneFixture<Chain>;

TEST_F(ChainTest, HangsFromTheGroundPointWithItsFarEndFree) {
    b2Joint* top = nullptr;
    int jointsToGround = 0;
    for (b2Joint* joint = scene->World()->GetJointList(); joint != nullptr;
         joint = joint->GetNext()) {
        if (joint->GetBodyA()->GetType() == b2_staticBody ||
            joint->GetBodyB()->GetType() == b2_staticBody) {
            top = joint;
            ++jointsToGround;
        }
    }
    ASSERT_EQ(jointsToGround, 1);
    EXPECT_EQ(top->GetAnchorA(), b2Vec2(0.0f, 25.0f));
    b2Body* firstLink = top->GetBodyB();
    EXPECT_EQ(firstLink->GetPosition(), b2Vec2(0.5f, 25.0f));

    // It swings down from the pin and sweeps the floor, the pin holding throughout.
    float lowest = 25.0f;
    float largestPinGap = 0.0f;
    for (int i = 0; i < 600; ++i) {
        Frame();
        largestPinGap = std::max(largestPinGap, b2Distance(top->GetAnchorB(), b2Vec2(0.0f, 25.0f)));
        for (b2Body* body = scene->World()->GetBodyList(); body != nullptr;
             body = body->GetNext()) {
            lowest = std::min(lowest, body->GetPosition().y);
        }
    }
    EXPECT_LT(largestPinGap, 0.05f);
    EXPECT_LT(lowest, 1.0f);
    EXPECT_LT(firstLink->GetPosition().y, 25.0f - 0.3f);
}

// ---------------------------------------------------------------------------------------
// Cantilever

class CantileverTest : public scenetest::SceneFixture<Cantilever> {
protected:
    b2Body* Plank(float x, float y) {
        b2Body* body = BodyNear(scene->World(), b2Vec2(x, y), b2_dynamicBody);
        EXPECT_EQ(body->GetPosition(), b2Vec2(x, y));
        return body;
    }

    // The welds attached to a body.
    static std::vector<b2WeldJoint*> Welds(b2Body* body) {
        std::vector<b2WeldJoint*> welds;
        for (b2JointEdge* edge = body->GetJointList(); edge != nullptr; edge = edge->next) {
            if (edge->joint->GetType() == e_weldJoint) {
                welds.push_back(static_cast<b2WeldJoint*>(edge->joint));
            }
        }
        return welds;
    }
};

// Each beam's welds: rigid (frequency 0) or soft at the beam's frequency, damping 0.7.
TEST_F(CantileverTest, BeamsAreWeldedRigidlyOrSoftly) {
    struct Beam {
        b2Vec2 first;
        float step;
        int planks;
        bool groundWeld;
        float frequencyHz;
    };
    const Beam beams[] = {{b2Vec2(-14.5f, 5.0f), 1.0f, 8, true, 0.0f},
                          {b2Vec2(-14.0f, 15.0f), 2.0f, 3, true, 5.0f},
                          {b2Vec2(-4.5f, 5.0f), 1.0f, 8, false, 0.0f},
                          {b2Vec2(5.5f, 10.0f), 1.0f, 8, false, 8.0f}};
    for (const Beam& beam : beams) {
        SCOPED_TRACE(beam.first.x);
        b2Body* first = Plank(beam.first.x, beam.first.y);
        const std::vector<b2WeldJoint*> firstWelds = Welds(first);
        ASSERT_EQ(firstWelds.size(), beam.groundWeld ? 2u : 1u);
        for (int i = 1; i < beam.planks; ++i) {
            b2Body* plank = Plank(beam.first.x + beam.step * i, beam.first.y);
            const size_t expected = i == beam.planks - 1 ? 1u : 2u;
            ASSERT_EQ(Welds(plank).size(), expected);
            for (b2WeldJoint* weld : Welds(plank)) {
                const physics::Spring spring = physics::GetSpring(weld);
                EXPECT_NEAR(spring.frequencyHz, beam.frequencyHz, 1e-3f);
                EXPECT_NEAR(spring.dampingRatio, beam.frequencyHz > 0.0f ? 0.7f : 0.0f, 1e-4f);
            }
        }
        if (beam.groundWeld) {
            b2WeldJoint* toGround = firstWelds[0]->GetBodyA()->GetType() == b2_staticBody
                                        ? firstWelds[0]
                                        : firstWelds[1];
            EXPECT_EQ(toGround->GetBodyA()->GetType(), b2_staticBody);
            EXPECT_EQ(toGround->GetAnchorA(), b2Vec2(-15.0f, beam.first.y));
        }
    }
}

// Fixed at one end, the soft cantilever bends down further than the rigid one: its weld to
// the ground gives, and its mean slope is steeper. The free beams fall.
TEST_F(CantileverTest, SoftCantileverSagsMoreThanTheRigidOne) {
    b2Body* rigidRoot = Plank(-14.5f, 5.0f);
    b2Body* rigidTip = Plank(-7.5f, 5.0f);
    b2Body* softRoot = Plank(-14.0f, 15.0f);
    b2Body* softTip = Plank(-10.0f, 15.0f);
    b2Body* freeRigid = Plank(-4.5f, 5.0f);
    b2Body* freeSoft = Plank(5.5f, 10.0f);

    // Averages over five seconds: both beams swing about their bent shapes.
    const int frames = 300;
    float rigidRootAngle = 0.0f;
    float softRootAngle = 0.0f;
    float rigidSlope = 0.0f;
    float softSlope = 0.0f;
    for (int i = 0; i < frames; ++i) {
        Frame();
        rigidRootAngle += std::fabs(rigidRoot->GetAngle()) / frames;
        softRootAngle += std::fabs(softRoot->GetAngle()) / frames;
        rigidSlope += (5.0f - rigidTip->GetPosition().y) / 8.0f / frames;  // 8 long
        softSlope += (15.0f - softTip->GetPosition().y) / 6.0f / frames;   // 6 long
    }
    EXPECT_LT(rigidRootAngle, 0.01f);
    EXPECT_GT(softRootAngle, 0.1f);
    EXPECT_GT(softSlope, 1.2f * rigidSlope);

    EXPECT_LT(freeRigid->GetPosition().y, 1.0f);  // on the floor
    EXPECT_LT(freeSoft->GetPosition().y, 1.0f);
}

}  // namespace
