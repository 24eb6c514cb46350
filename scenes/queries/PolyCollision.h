// PolyCollision: the contact manifold of two polygons from the library's polygon collider,
// with its points drawn; the keys move and turn the square. The world never steps.
#pragma once

#include "scenes/queries/PolygonPairScene.h"

class PolyCollision : public PolygonPairScene {
public:
    PolyCollision();
    static Test* Create();

    // Neither steps nor draws the world: the base step is not called.
    void Step(Settings* settings) override;
};
