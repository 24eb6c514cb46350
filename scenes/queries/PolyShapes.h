// Polygon Shapes: dynamic bodies dropped with the number keys fall onto a flat ground through
// a fixed circular region; up to four fixtures overlapping the region are outlined every
// frame, and "a" switches the bodies in the even slots on and off.
#pragma once

#include "scenes/queries/DropStuffScene.h"

class PolyShapes : public DropStuffScene {
public:
    static constexpr int32 k_maxOverlaps = 4;

    PolyShapes();
    static Test* Create();

    void Step(Settings* settings) override;
    void Keyboard(unsigned char key) override;

    // Toggles the active state of the bodies in slots 0, 2, 4, ...; empty slots are skipped.
    void ToggleEvenSlots();

    // Finds the fixtures overlapping the query circle, at most k_maxOverlaps of them, and
    // outlines each one that is a circle or a polygon through `draw`. Returns how many were
    // counted.
    int32 QueryOverlaps(b2Draw* draw) const;
};
