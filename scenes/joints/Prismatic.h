// Prismatic: a box that slides along a slanted axis between two limits, driven by a motor.
// The keys toggle the limit and the motor and reverse the motor's direction.
#pragma once

#include "framework/Test.h"

class Prismatic : public Test {
public:
    Prismatic();
    static Test* Create();

    void Keyboard(unsigned char key) override;
    void Step(Settings* settings) override;

    b2PrismaticJoint* m_joint;
};
