#include "scenes/joints/Pinball.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>

#include "tests/scenes/scene_fixture.h"

namespace {

// The table's outline, counter-clockwise.
const b2Vec2 k_table[5] = {b2Vec2(0.0f, -2.0f), b2Vec2(8.0f, 6.0f), b2Vec2(8.0f, 20.0f),
                           b2Vec2(-8.0f, 20.0f), b2Vec2(-8.0f, 6.0f)};

// How far `p` lies inside the table: its smallest distance to a side, negative outside.
float DepthInsideTable(const b2Vec2& p) {
    float depth = b2_maxFloat;
    for (int i = 0; i < 5; ++i) {
        const b2Vec2 a = k_table[i];
        const b2Vec2 b = k_table[(i + 1) % 5];
        b2Vec2 inward = b2Cross(1.0f, b - a);  // left of a counter-clockwise side
        inward.Normalize();
        depth = std::min(depth, b2Dot(p - a, inward));
    }
    return depth;
}

class PinballTest : public scenetest::SceneFixture<Pinball> {
protected:
    b2Body* Ball() {
        for (b2Body* b = scene->World()->GetBodyList(); b != nullptr; b = b->GetNext()) {
            if (b->IsBullet()) {
                return b;
            }
        }
        return nullptr;
    }
    b2Body* LeftFlipper() { return scene->m_leftJoint->GetBodyB(); }
    b2Body* RightFlipper() { return scene->m_rightJoint->GetBodyB(); }

    // A game of `frames` frames: the flippers kick for 8 frames out of every 45, and a ball
    // that drains past them is served again onto a flipper.
    struct Game {
        float smallestDepth = b2_maxFloat;  // of the ball inside the table
        int serves = 0;
        int highShots = 0;  // times the ball was kicked up past y = 8
    };
    Game Play(int frames) {
        Game game;
        bool high = false;
        for (int i = 0; i < frames; ++i) {
            if (i % 45 == 0) {
                scene->Keyboard('a');
            } else if (i % 45 == 8) {
                scene->KeyboardUp('a');
            }
            Frame();
            const b2Vec2 ball = Ball()->GetPosition();
            game.smallestDepth = std::min(game.smallestDepth, DepthInsideTable(ball));
            if (ball.y > 8.0f && !high) {
                ++game.highShots;
            }
            high = ball.y > 8.0f;
            if (ball.y < -1.0f) {
                ++game.serves;
                Ball()->SetTransform(b2Vec2(game.serves % 2 == 0 ? -2.5f : 2.5f, 1.5f), 0.0f);
                Ball()->SetLinearVelocity(b2Vec2(0.0f, 0.0f));
                Ball()->SetAwake(true);
            }
        }
        return game;
    }
};

TEST_F(PinballTest, FlippersHangOnMotorisedHingesWithinTheirLimits) {
    struct Hinge {
        b2RevoluteJoint* joint;
        b2Vec2 anchor;
        float lower, upper;
    };
    for (const Hinge& h :
         {Hinge{scene->m_leftJoint, b2Vec2(-2.0f, 0.0f), -0.5235988f, 0.0872665f},
          Hinge{scene->m_rightJoint, b2Vec2(2.0f, 0.0f), -0.0872665f, 0.5235988f}}) {
        EXPECT_EQ(h.joint->GetBodyA()->GetType(), b2_staticBody);
        EXPECT_EQ(h.joint->GetLocalAnchorA(), h.anchor);
        EXPECT_EQ(h.joint->GetLocalAnchorB(), b2Vec2(0.0f, 0.0f));
        EXPECT_EQ(h.joint->GetBodyB()->GetPosition(), h.anchor);
        EXPECT_TRUE(h.joint->IsLimitEnabled());
        EXPECT_EQ(h.joint->GetLowerLimit(), h.lower);
        EXPECT_EQ(h.joint->GetUpperLimit(), h.upper);
        EXPECT_TRUE(h.joint->IsMotorEnabled());
        EXPECT_EQ(h.joint->GetMaxMotorTorque(), 1000.0f);
        EXPECT_FALSE(h.joint->GetCollideConnected());
    }
    ASSERT_NE(Ball(), nullptr);
    EXPECT_EQ(Ball()->GetPosition(), b2Vec2(1.0f, 15.0f));
    EXPECT_FALSE(scene->m_flipperKeyDown);
}

struct FlipperKeys {
    char down;
    char up;
};

void PrintTo(const FlipperKeys& k, std::ostream* os) {
    *os << k.down << " then " << k.up;
}

class PinballFlipperKeys : public PinballTest, public ::testing::WithParamInterface<FlipperKeys> {};

// A flipper swung into its limit rests there, or as far past it as the solver's angular slop
// allows (the position pass corrects only the error beyond it).
const float k_limitSlack = b2_angularSlop + 0.002f;

TEST_P(PinballFlipperKeys, HeldKeyLiftsBothFlippersAndReleaseDropsThemAtOnce) {
    Frames(30);
    EXPECT_NEAR(scene->m_leftJoint->GetJointAngle(), -0.5235988f, k_limitSlack) << "resting down";
    EXPECT_NEAR(scene->m_rightJoint->GetJointAngle(), 0.5235988f, k_limitSlack);

    scene->Keyboard(GetParam().down);
    Frame();
    EXPECT_EQ(scene->m_leftJoint->GetMotorSpeed(), 20.0f);
    EXPECT_EQ(scene->m_rightJoint->GetMotorSpeed(), -20.0f);
    Frames(15);
    EXPECT_NEAR(scene->m_leftJoint->GetJointAngle(), 0.0872665f, k_limitSlack) << "up";
    EXPECT_NEAR(scene->m_rightJoint->GetJointAngle(), -0.0872665f, k_limitSlack);

    scene->KeyboardUp(GetParam().up);
    EXPECT_FALSE(scene->m_flipperKeyDown);
    Frame();
    EXPECT_EQ(scene->m_leftJoint->GetMotorSpeed(), -10.0f);
    EXPECT_EQ(scene->m_rightJoint->GetMotorSpeed(), 10.0f);
    EXPECT_LT(LeftFlipper()->GetAngularVelocity(), 0.0f) << "falling on the first step";
    EXPECT_GT(RightFlipper()->GetAngularVelocity(), 0.0f);
}

INSTANTIATE_TEST_SUITE_P(LowerAndUpperCase, PinballFlipperKeys,
                         ::testing::Values(FlipperKeys{'a', 'a'}, FlipperKeys{'A', 'A'},
                                           FlipperKeys{'a', 'A'}, FlipperKeys{'A', 'a'}));

// A ball coming to rest on a lowered flipper does not press it past its limit: on every
// frame of its stay, with the flipper held down by its motor and the ball's weight on it.
TEST_F(PinballTest, BallRestingOnAFlipperLeavesItAtItsLimit) {
    struct Case {
        const char* name;
        float ballX;
        b2RevoluteJoint* joint;
        float limit;
    };
    for (const Case& c : {Case{"left", -2.5f, scene->m_leftJoint, -0.5235988f},
                          Case{"right", 2.5f, scene->m_rightJoint, 0.5235988f}}) {
        SCOPED_TRACE(c.name);
        Ball()->SetTransform(b2Vec2(c.ballX, 1.5f), 0.0f);
        Ball()->SetLinearVelocity(b2Vec2(0.0f, 0.0f));
        float worst = 0.0f;
        int onFlipper = 0;
        for (int i = 0; i < 240; ++i) {
            Frame();
            if (i >= 30 && Ball()->GetPosition().y > -1.0f) {
                ++onFlipper;
                worst = std::max(worst, std::fabs(c.joint->GetJointAngle() - c.limit));
            }
        }
        EXPECT_GT(onFlipper, 0) << "the ball never lay on the flipper";
        EXPECT_LE(worst, k_limitSlack);
    }
}

TEST_F(PinballTest, OtherKeysLeaveTheFlippersDown) {
    scene->Keyboard('b');
    scene->Keyboard('s');
    Frame();
    EXPECT_FALSE(scene->m_flipperKeyDown);
    EXPECT_EQ(scene->m_leftJoint->GetMotorSpeed(), -10.0f);
    EXPECT_TRUE(HasLine("Press 'a' to control the flippers"));
}

TEST_F(PinballTest, BallStaysOnTheTableOverALongGame) {
    const Game game = Play(60 * 60);
    EXPECT_GT(game.smallestDepth, 0.0f);
    EXPECT_GT(game.highShots, 5) << "the flippers were in play";
}

// Shot hard from the middle in every direction while the flippers work, the ball still
// never crosses a side of the table: the loop holds it from the inside.
class PinballShot : public PinballTest, public ::testing::WithParamInterface<int> {};

TEST_P(PinballShot, FastBallStaysOnTheTable) {
    const float angle = GetParam() * (2.0f * b2_pi / 8.0f) + 0.3f;
    Ball()->SetTransform(b2Vec2(0.0f, 10.0f), 0.0f);
    Ball()->SetLinearVelocity(60.0f * b2Vec2(std::cos(angle), std::sin(angle)));
    EXPECT_GT(Play(60 * 10).smallestDepth, 0.0f);
}

INSTANTIATE_TEST_SUITE_P(Directions, PinballShot, ::testing::Range(0, 8));

}  // namespace
