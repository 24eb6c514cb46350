// Edge Shapes: dynamic bodies dropped with the number keys fall onto a wavy ground of 80 edges;
// a ray from (0, 10) sweeps the lower half-plane and shows its closest hit.
#pragma once

#include "scenes/queries/SweepingRayScene.h"

class EdgeShapes : public SweepingRayScene {
public:
    static constexpr int32 k_groundEdgeCount = 80;

    EdgeShapes();
    static Test* Create();

    void Step(Settings* settings) override;

    // The far end of the ray at the current angle, never above the ray's origin.
    b2Vec2 RayEnd() const;
};
