// Walks the contact points of each frame and destroys the lighter body of every touching
// pair of dynamic bodies: at most six per frame, each once, never the bomb.
#pragma once

#include "framework/Test.h"

class CollisionProcessing : public Test {
public:
    static constexpr int k_maxDestroy = 6;

    CollisionProcessing();
    static Test* Create();
    void Step(Settings* settings) override;
};
