// Distance Test: the closest points of two polygons and the distance between them, from the
// library's distance routine; the keys move and turn the thin bar near the long one's end.
#pragma once

#include "scenes/queries/PolygonPairScene.h"

class DistanceTest : public PolygonPairScene {
public:
    DistanceTest();
    static Test* Create();

    void Step(Settings* settings) override;
};
