// Revolute: a spinning disc on a limited, motorised hinge, a ball, a hinged platform and a
// small triangle. The keys toggle the disc hinge's limit and motor.
#pragma once

#include "framework/Test.h"

class Revolute : public Test {
public:
    Revolute();
    static Test* Create();

    void Keyboard(unsigned char key) override;
    void Step(Settings* settings) override;

    b2RevoluteJoint* m_joint;  // the disc's hinge, which the keys act on
};
