// Pinball: a ball bounces in a closed table; two flippers rise while the flipper key is held.
#pragma once

#include "framework/Test.h"
#include "physics/physics.h"

class Pinball : public Test {
public:
    Pinball();
    static Test* Create();

    void Step(Settings* settings) override;
    void Keyboard(unsigned char key) override;
    void KeyboardUp(unsigned char key) override;

    b2RevoluteJoint* m_leftJoint = nullptr;  // the flipper hinges
    b2RevoluteJoint* m_rightJoint = nullptr;
    bool m_flipperKeyDown = false;  // "a" or "A" is held
};
