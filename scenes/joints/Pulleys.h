// Pulleys: two boxes hanging from one rope over two wheels, the rope pulling one and a half
// times as hard on the right as on the left.
#pragma once

#include "framework/Test.h"

class Pulleys : public Test {
public:
    Pulleys();
    static Test* Create();

    void Keyboard(unsigned char key) override;
    void Step(Settings* settings) override;

    b2PulleyJoint* m_joint1;
};
