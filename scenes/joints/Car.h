// Car: a body on two sprung wheels, the rear one driven by a motor, on a long terrain with
// bumps, a teeter, a bridge, a jump and boxes. The view follows the car horizontally.
#pragma once

#include "framework/Test.h"
#include "physics/physics.h"

class Car : public Test {
public:
    Car();
    static Test* Create();

    void Step(Settings* settings) override;
    void Keyboard(unsigned char key) override;

    b2Body* m_car = nullptr;
    b2Body* m_rearWheel = nullptr;   // at x = -1
    b2Body* m_frontWheel = nullptr;  // at x = +1

    // The suspension spring shared by both wheel joints; "q" and "e" change the frequency.
    float m_hz = 4.0f;
    float m_dampingRatio = 0.7f;
    float m_speed = 50.0f;  // magnitude of the drive motor speed

    b2WheelJoint* m_rearSpring = nullptr;   // its motor drives the car
    b2WheelJoint* m_frontSpring = nullptr;  // free-running
};
