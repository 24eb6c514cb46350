// Vertical Stack: five columns of sixteen boxes that settle on the ground; "," fires a fast
// bullet at them from the left.
#pragma once

#include "framework/Test.h"

class VerticalStack : public Test {
public:
    VerticalStack();
    static Test* Create();
    void Step(Settings* settings) override;
    void Keyboard(unsigned char key) override;

    // Replaces the last bullet by a new one flying right at 400 units per second.
    void LaunchBullet();

    b2Body* m_bullet = nullptr;  // the last bullet fired
};
