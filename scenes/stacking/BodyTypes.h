// Body Types: a plank on a horizontal slider carries a payload and has a box hanging from
// it; the keys switch the plank between dynamic, static and kinematic. A kinematic plank
// slides at a set speed and turns back once it is more than 10 units out.
#pragma once

#include "framework/Test.h"

class BodyTypes : public Test {
public:
    BodyTypes();
    static Test* Create();
    void Step(Settings* settings) override;
    void Keyboard(unsigned char key) override;

    b2Body* m_hangingBox = nullptr;  // hangs from the plank by a revolute joint
    b2Body* m_plank = nullptr;       // the body whose type the keys change
    float m_plankSpeed = 3.0f;       // the plank's speed when it becomes kinematic
};
