// Gears: gear joints couple the angles and translations of other joints. One assembly turns a
// wheel on a swinging plank; the other drives a small wheel, a large wheel and a sliding
// plank together. The status lines print the second assembly's gear relations.
#pragma once

#include "framework/Test.h"

class Gears : public Test {
public:
    Gears();
    static Test* Create();

    void Keyboard(unsigned char key) override;
    void Step(Settings* settings) override;

    // The wheel, wheel and plank assembly.
    b2RevoluteJoint* m_joint1;   // ground to the small wheel
    b2RevoluteJoint* m_joint2;   // ground to the large wheel
    b2PrismaticJoint* m_joint3;  // ground to the plank
    b2GearJoint* m_joint4;       // small wheel to large wheel
    b2GearJoint* m_joint5;       // large wheel to plank
};
