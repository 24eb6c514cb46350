// Convex Hull: eight random points and the polygon the library builds from them, their convex
// hull; "g" makes new points, "a" new points every frame.
#pragma once

#include "framework/Test.h"

class ConvexHull : public Test {
public:
    static constexpr int32 k_pointCount = 8;

    ConvexHull();
    static Test* Create();

    void Step(Settings* settings) override;
    void Keyboard(unsigned char key) override;
    bool ShownBounds(b2AABB* bounds) const override;  // the points, drawn outside the world

    // New random points, clamped to the square [-8, 8] x [-8, 8].
    void GeneratePoints();

    b2Vec2 m_hullPoints[k_pointCount];
    bool m_autoRegenerate = false;
};
