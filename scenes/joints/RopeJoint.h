// RopeJoint: a chain of links ending in a heavy weight, with a rope from the chain's ground
// point to the weight that keeps the weight within the rope's length. "j" takes the rope
// away and puts it back.
#pragma once

#include "framework/Test.h"

class RopeJoint : public Test {
public:
    RopeJoint();
    static Test* Create();

    void Keyboard(unsigned char key) override;
    void Step(Settings* settings) override;

    physics::RopeJointDef m_ropeDef;  // filled once; every new rope is made from it
    b2Joint* m_rope;                  // null while the rope is off
};
