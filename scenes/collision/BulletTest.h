// A small heavy bullet fired down at a thin plank lying on a post. Every 60 stepped frames
// both are put back and the bullet is fired again from a new x; each launch clears the
// library's narrow-phase counters, which the scene shows.
#pragma once

#include "framework/Test.h"

class BulletTest : public Test {
public:
    BulletTest();
    static Test* Create();
    void Step(Settings* settings) override;

    b2Body* m_plank;
    b2Body* m_bulletBody;
    float m_bulletX = 0.20352793f;  // x of the bullet's last launch position

private:
    // Puts plank and bullet back, fires the bullet from a random x in [-1, 1] and clears
    // the counters.
    void Relaunch();
};
