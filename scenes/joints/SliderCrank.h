// Slider Crank: a motorised crank drives a connecting rod and a piston sliding up and down,
// with a loose payload box on top. The piston's motor of speed 0 acts as friction.
#pragma once

#include "framework/Test.h"
#include "physics/physics.h"

class SliderCrank : public Test {
public:
    SliderCrank();
    static Test* Create();

    void Step(Settings* settings) override;
    void Keyboard(unsigned char key) override;

    b2RevoluteJoint* m_crankJoint = nullptr;    // ground to crank, with the motor
    b2PrismaticJoint* m_pistonJoint = nullptr;  // ground to piston, its motor as friction
};
