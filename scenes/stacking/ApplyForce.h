// Apply Force: a two-triangle ship in a walled room without gravity, pushed by a thrust and
// turned by torques from the keys, among ten boxes that ground friction joints slow down.
#pragma once

#include "framework/Test.h"

class ApplyForce : public Test {
public:
    ApplyForce();
    static Test* Create();
    void Keyboard(unsigned char key) override;

    b2Body* m_controlledBody = nullptr;  // the body the keys push and turn
};
