// Web: four boxes tied to four ground points and to each other by soft distance joints.
// "b" deletes a box (and with it its joints), "j" deletes a joint.
#pragma once

#include "framework/Test.h"

class Web : public Test {
public:
    Web();
    static Test* Create();

    void Keyboard(unsigned char key) override;
    void Step(Settings* settings) override;
    // Clears the slot of a joint the world destroyed together with one of its bodies.
    void JointDestroyed(b2Joint* joint) override;

    // Lower left, lower right, upper right, upper left; a slot is null once its box is gone.
    b2Body* m_bodies[4];
    // In creation order; a slot is null once its joint is gone. No slot is refilled.
    b2Joint* m_joints[8];
};
