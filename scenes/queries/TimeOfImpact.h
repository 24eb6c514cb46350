// Time of Impact: when a box sweeping past a fixed box first touches it, from the library's
// time-of-impact routine, drawn at the start, at the impact and at the end of the sweep.
#pragma once

#include "framework/Test.h"

class TimeOfImpact : public Test {
public:
    TimeOfImpact();
    static Test* Create();

    void Step(Settings* settings) override;
    bool ShownBounds(b2AABB* bounds) const override;  // the boxes, drawn outside the world

    b2PolygonShape m_fixedPolygon;
    b2PolygonShape m_movingPolygon;
};
