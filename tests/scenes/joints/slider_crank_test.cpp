/*
 * Steps the slider-crank scene frame by frame and reads its two joints, the bodies they carry and
 * the text it prints. The fixture base supplies the scene, the settings and the lines of the
 * latest frame. A key press changes a joint at once, while motion, sleep and torque need frames to
 * show. The sleep tests switch the crank motor off before waiting, since a driven crank keeps the
 * machine awake.
 */
#include "scenes/joints/SliderCrank.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "tests/scenes/scene_fixture.h"

namespace {

class SliderCrankTest : public scenetest::SceneFixture<SliderCrank> {
protected:
    b2Body* Crank() { return scene->m_crankJoint->GetBodyB(); }
    b2Body* Piston() { return scene->m_pistonJoint->GetBodyB(); }

    // Runs until the whole machine sleeps; false if it has not within a minute.
    bool RunUntilAsleep() {
        // At 60 frames a second this is 3600 steps; the bound turns a machine that stays awake
        // into a failed test instead of an endless loop.
        for (int i = 0; i < 60 * 60; ++i) {
            Frame();
            if (!Piston()->IsAwake() && !Crank()->IsAwake()) {
                return true;
            }
        }
        return false;
    }

    static std::string TorqueLine(float torque) {
        char text[64];
        std::snprintf(text, sizeof text, "Motor Torque = %5.0f", static_cast<double>(torque));
        return text;
    }
};

TEST_F(SliderCrankTest, CrankMotorAndPistonFrictionStartOn) {
    EXPECT_TRUE(scene->m_crankJoint->IsMotorEnabled());
    EXPECT_EQ(scene->m_crankJoint->GetMotorSpeed(), 3.1415927f);
    EXPECT_EQ(scene->m_crankJoint->GetMaxMotorTorque(), 10000.0f);
    EXPECT_EQ(Crank()->GetPosition(), b2Vec2(0.0f, 7.0f));

    EXPECT_TRUE(scene->m_pistonJoint->IsMotorEnabled());
    // A motor with target speed 0 resists sliding in either direction with a force of up to 1000,
    // which gives the piston its friction.
    EXPECT_EQ(scene->m_pistonJoint->GetMotorSpeed(), 0.0f);
    EXPECT_EQ(scene->m_pistonJoint->GetMaxMotorForce(), 1000.0f);
    EXPECT_FALSE(scene->m_pistonJoint->IsLimitEnabled());
    EXPECT_EQ(scene->m_pistonJoint->GetLocalAxisA(), b2Vec2(0.0f, 1.0f));
    EXPECT_TRUE(Piston()->IsFixedRotation());
    EXPECT_EQ(Piston()->GetPosition(), b2Vec2(0.0f, 17.0f));
}

TEST_F(SliderCrankTest, TurningCrankDrivesThePistonBetweenItsDeadCentres) {
    // The crank pin runs on a circle of radius 4 around (0, 5) and the rod is 8 long, so the
    // piston travels from 17 down to 9 and back once per turn (2 seconds).
    float lowest = 17.0f;
    float highest = 0.0f;
    // 240 frames are 4 seconds, two full turns, so both dead centres are passed: 5 + 4 + 8 = 17
    // and 5 - 4 + 8 = 9.
    for (int i = 0; i < 60 * 4; ++i) {
        Frame();
        lowest = std::min(lowest, Piston()->GetPosition().y);
        highest = std::max(highest, Piston()->GetPosition().y);
        ASSERT_NEAR(Piston()->GetPosition().x, 0.0f, 0.05f);
    }
    EXPECT_NEAR(lowest, 9.0f, 0.3f);
    EXPECT_NEAR(highest, 17.0f, 0.3f);
}

TEST_F(SliderCrankTest, MTogglesTheCrankMotorAndWakesTheSleepingCrank) {
    scene->Keyboard('m');
    EXPECT_FALSE(scene->m_crankJoint->IsMotorEnabled());
    ASSERT_TRUE(RunUntilAsleep());

    scene->Keyboard('m');
    EXPECT_TRUE(scene->m_crankJoint->IsMotorEnabled());
    EXPECT_TRUE(Crank()->IsAwake());
    const float angle = Crank()->GetAngle();
    // Half a second at pi per second is about 1.57 radians, so the bound of 1.0 leaves room for
    // spinning up.
    Frames(30);
    EXPECT_GT(Crank()->GetAngle() - angle, 1.0f) << "turning again at pi per second";
}

TEST_F(SliderCrankTest, FTogglesThePistonFrictionAndWakesTheSleepingPiston) {
    scene->Keyboard('m');
    ASSERT_TRUE(RunUntilAsleep());

    scene->Keyboard('f');
    EXPECT_FALSE(scene->m_pistonJoint->IsMotorEnabled());
    EXPECT_TRUE(Piston()->IsAwake()) << "before the next step";
    scene->Keyboard('f');
    EXPECT_TRUE(scene->m_pistonJoint->IsMotorEnabled());
    EXPECT_TRUE(Piston()->IsAwake());
}

TEST_F(SliderCrankTest, WithoutPistonFrictionTheCrankNeedsLessTorque) {
    // The mean torque the crank motor gives over one turn (2 seconds).
    auto meanTorque = [this]() {
        float sum = 0.0f;
        // 120 frames cover a whole turn, so the mean does not hang on the starting angle; absolute
        // values keep opposite torques from cancelling.
        for (int i = 0; i < 120; ++i) {
            Frame();
            sum += std::abs(scene->m_crankJoint->GetMotorTorque(settings.hz));
        }
        return sum / 120.0f;
    };
    Frames(60);
    const float withFriction = meanTorque();
    scene->Keyboard('f');
    Frames(60);
    const float withoutFriction = meanTorque();
    EXPECT_LT(withoutFriction, 0.8f * withFriction);
    EXPECT_EQ(scene->m_pistonJoint->GetMotorForce(settings.hz), 0.0f);
}

TEST_F(SliderCrankTest, TorqueLineReadsTheCrankMotorAtTheSettingsRate) {
    settings.hz = 30.0f;
    Frames(45);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "Keys: (f) toggle friction, (m) toggle motor");
    const float torque = scene->m_crankJoint->GetMotorTorque(30.0f);
    // Torque is the step's impulse times the rate, so reading it at 60 doubles the value at 30.
    // Above 50 the two differ by more than 50 and cannot round to the same text.
    EXPECT_GT(std::abs(torque), 50.0f);
    EXPECT_EQ(lines[1], TorqueLine(torque));
    EXPECT_NE(lines[1], TorqueLine(scene->m_crankJoint->GetMotorTorque(60.0f)));
}

TEST_F(SliderCrankTest, KeyLinesStandBelowTheBaseLines) {
    settings.pause = 1;
    Frame();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], "****PAUSED****");
    EXPECT_EQ(lines[1], "Keys: (f) toggle friction, (m) toggle motor");
    // No step has given the motor an impulse yet, so its torque is zero.
    EXPECT_EQ(lines[2], TorqueLine(0.0f));
}

}  // namespace
