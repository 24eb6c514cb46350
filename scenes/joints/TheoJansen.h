// Theo Jansen's Walker: six linkage legs on a chassis, all driven by one motorised crank
// wheel, walking over a floor of pebbles between two walls.
#pragma once

#include "framework/Test.h"
#include "physics/physics.h"

class TheoJansen : public Test {
public:
    TheoJansen();
    static Test* Create();

    void Step(Settings* settings) override;
    void Keyboard(unsigned char key) override;

    b2Vec2 m_offset{0.0f, 8.0f};  // added to every position of the walker
    b2Body* m_chassis = nullptr;
    b2Body* m_wheel = nullptr;  // the crank wheel that drives all legs
    b2RevoluteJoint* m_motorJoint = nullptr;
    bool m_motorOn = true;      // the motor state the joint starts with
    float m_motorSpeed = 2.0f;  // magnitude of the motor speed

private:
    // One leg on the side `side` (-1 left, +1 right), hung on the wheel at `wheelAnchor`
    // (walker coordinates) as the wheel is turned now.
    void CreateLeg(float side, const b2Vec2& wheelAnchor);
};
