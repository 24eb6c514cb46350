// A thin plank thrown down fast and spinning onto a post; the library's narrow-phase counters
// are shown and never cleared here.
#pragma once

#include "framework/Test.h"

class ContinuousTest : public Test {
public:
    ContinuousTest();
    static Test* Create();
    void Step(Settings* settings) override;

    b2Body* m_plank;
    float m_spinRate;  // the plank's angular velocity at the start
};
