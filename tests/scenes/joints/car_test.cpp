/*
 * Drives a car scene through its keys and frame steps, then reads the joints, body positions and
 * status lines back. A shared helper checks both wheel springs, and the parameterized key cases
 * build on the same fixture so they can use it too. Key presses change joint settings at once, so
 * those checks need no frame, whereas text, view centre and motion are read only after stepping.
 */
#include "scenes/joints/Car.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>

#include "tests/scenes/scene_fixture.h"

namespace {

class CarTest : public scenetest::SceneFixture<Car> {
protected:
    // At 0 Hz the damping is expected to read back as 0 too, even though the scene keeps its own
    // ratio of 0.7; at 4 Hz it reads 0.7.
    void ExpectSprings(float frequencyHz) {
        for (b2WheelJoint* joint : {scene->m_rearSpring, scene->m_frontSpring}) {
            const physics::Spring spring = physics::GetSpring(joint);
            EXPECT_NEAR(spring.frequencyHz, frequencyHz, 1e-4f);
            EXPECT_NEAR(spring.dampingRatio, frequencyHz > 0.0f ? 0.7f : 0.0f, 1e-4f);
        }
    }
};

TEST_F(CarTest, WheelsHangOnSprungJointsAndOnlyTheRearOneIsDriven) {
    ExpectSprings(4.0f);
    EXPECT_EQ(scene->m_rearSpring->GetBodyA(), scene->m_car);
    EXPECT_EQ(scene->m_rearSpring->GetBodyB(), scene->m_rearWheel);
    EXPECT_EQ(scene->m_frontSpring->GetBodyB(), scene->m_frontWheel);
    // Anchors come back as world points computed through the body's transform, so they are
    // compared by distance rather than exactly.
    EXPECT_LT(b2Distance(scene->m_rearSpring->GetAnchorA(), b2Vec2(-1.0f, 0.35f)), 1e-6f);
    EXPECT_LT(b2Distance(scene->m_frontSpring->GetAnchorA(), b2Vec2(1.0f, 0.4f)), 1e-6f);
    EXPECT_EQ(scene->m_rearSpring->GetLocalAxisA(), b2Vec2(0.0f, 1.0f));

    EXPECT_TRUE(scene->m_rearSpring->IsMotorEnabled());
    EXPECT_EQ(scene->m_rearSpring->GetMaxMotorTorque(), 20.0f);
    EXPECT_FALSE(scene->m_frontSpring->IsMotorEnabled());
    EXPECT_EQ(scene->m_frontSpring->GetMaxMotorTorque(), 10.0f);
    EXPECT_EQ(scene->m_rearSpring->GetMotorSpeed(), 0.0f);
}

struct DriveKeyCase {
    char key;
    float motorSpeed;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// DriveKeyCase.
void PrintTo(const DriveKeyCase& c, std::ostream* os) {
    *os << "key " << c.key;
}

class CarDriveKeys : public CarTest, public ::testing::WithParamInterface<DriveKeyCase> {};

TEST_P(CarDriveKeys, SetTheRearMotorSpeedOnly) {
    // The speed starts at 0, which is also what 's' should give, so 's' is pressed after 'a' has
    // set 50; 'a' itself starts from -50.
    scene->Keyboard('a' == GetParam().key ? 'd' : 'a');  // start from another speed
    scene->Keyboard(GetParam().key);
    EXPECT_EQ(scene->m_rearSpring->GetMotorSpeed(), GetParam().motorSpeed);
    EXPECT_EQ(scene->m_frontSpring->GetMotorSpeed(), 0.0f);
    EXPECT_FALSE(scene->m_frontSpring->IsMotorEnabled());
    ExpectSprings(4.0f);
}

// A positive speed turns the wheel counterclockwise, which rolls the car to the left.
INSTANTIATE_TEST_SUITE_P(Keys, CarDriveKeys,
                         ::testing::Values(DriveKeyCase{'a', 50.0f}, DriveKeyCase{'s', 0.0f},
                                           DriveKeyCase{'d', -50.0f}));

TEST_F(CarTest, QLowersBothSpringsDownToZeroAndERaisesThemByOne) {
    // From 4 Hz, four presses reach 0 and the last two show that it stays there.
    for (float expected : {3.0f, 2.0f, 1.0f, 0.0f, 0.0f, 0.0f}) {
        scene->Keyboard('q');
        EXPECT_EQ(scene->m_hz, expected);
        ExpectSprings(expected);
    }
    Frame();
    // The line prints the scene's stored ratio, not the 0 that the springs report at this
    // frequency.
    EXPECT_TRUE(HasLine("frequency = 0 hz, damping ratio = 0.7"));

    scene->Keyboard('e');
    EXPECT_EQ(scene->m_hz, 1.0f);
    ExpectSprings(1.0f);
    // 1 + 5 = 6 goes past the starting 4 Hz, so the start value is no upper limit.
    for (int i = 0; i < 5; ++i) {
        scene->Keyboard('e');
    }
    EXPECT_EQ(scene->m_hz, 6.0f);
    ExpectSprings(6.0f);
    Frame();
    EXPECT_TRUE(HasLine("frequency = 6 hz, damping ratio = 0.7"));
    EXPECT_EQ(scene->m_dampingRatio, 0.7f);
}

TEST_F(CarTest, StatusLinesComeFirstAboveTheBaseLines) {
    settings.pause = 1;
    settings.drawStatistics = 1;
    Frame();
    ASSERT_GE(lines.size(), 4u);
    EXPECT_EQ(lines[0], "Keys: left = a, brake = s, right = d, hz down = q, hz up = e");
    EXPECT_EQ(lines[1], "frequency = 4 hz, damping ratio = 0.7");
    EXPECT_EQ(lines[2], "****PAUSED****");
}

TEST_F(CarTest, ViewFollowsTheCarBeforeEveryStepAlsoWhilePaused) {
    settings.viewCenter.Set(-30.0f, 7.0f);
    settings.pause = 1;
    Frame();
    EXPECT_EQ(settings.viewCenter.x, scene->m_car->GetPosition().x);
    EXPECT_EQ(settings.viewCenter.y, 7.0f) << "the vertical centre is the user's";

    // Running, the centre is where the car was when the frame began.
    settings.pause = 0;
    scene->Keyboard('d');
    for (int i = 0; i < 120; ++i) {
        // Read before the frame, because the step moves the car after the view has been centred.
        const float before = scene->m_car->GetPosition().x;
        Frame();
        ASSERT_EQ(settings.viewCenter.x, before);
    }
    const float carX = scene->m_car->GetPosition().x;
    // Shows that the car really moved; a parked car would satisfy the loop's check trivially.
    EXPECT_GT(carX, 5.0f);

    // Panned away while paused, the view comes back to the car on the next frame.
    settings.pause = 1;
    settings.viewCenter.x = -30.0f;
    Frame();
    EXPECT_EQ(settings.viewCenter.x, carX);
    EXPECT_EQ(scene->m_car->GetPosition().x, carX);
    EXPECT_EQ(settings.viewCenter.y, 7.0f);
}

TEST_F(CarTest, DrivingRightWithDCrossesTheBumpsTeeterAndBridge) {
    scene->Keyboard('d');
    float highest = 0.0f;
    // Gives up after 1800 frames, 30 seconds at 60 a second, so a stuck car fails the checks below
    // instead of looping forever.
    for (int i = 0; i < 60 * 30 && scene->m_car->GetPosition().x < 210.0f; ++i) {
        Frame();
        highest = std::max(highest, scene->m_car->GetPosition().y);
    }
    EXPECT_GT(scene->m_car->GetPosition().x, 210.0f) << "over the bridge";
    EXPECT_GT(scene->m_car->GetPosition().y, -0.5f) << "on the road, not in the gap";
    // The y part of the car's up vector is the cosine of its tilt, so above 0 means less than 90
    // degrees.
    EXPECT_GT(scene->m_car->GetWorldVector(b2Vec2(0.0f, 1.0f)).y, 0.0f) << "upright";
    EXPECT_GT(highest, 3.0f) << "the bumps lifted it";
}

TEST_F(CarTest, AReversesAndSBrakes) {
    scene->Keyboard('a');
    Frames(120);
    EXPECT_LT(scene->m_car->GetLinearVelocity().x, -2.0f);
    scene->Keyboard('s');
    Frames(120);
    EXPECT_NEAR(scene->m_car->GetLinearVelocity().x, 0.0f, 0.05f);
    EXPECT_NEAR(scene->m_rearWheel->GetAngularVelocity(), 0.0f, 0.05f) << "held by the motor";
}

}  // namespace
