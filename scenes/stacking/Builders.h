// Construction pieces that several stacking and material scenes share.
#pragma once

#include "physics/physics.h"

namespace stacking {

// Number of rows of the box pyramid; the bottom row holds this many boxes.
constexpr int32 k_pyramidRows = 20;

// The pyramid of 210 unit boxes (density 5) standing on y = 0: row i holds 20 - i boxes
// 1.125 apart, each row half a spacing to the right of and 1.25 above the one below, the
// bottom row's first box at (-7, 0.75). Returns the number of bodies created.
int32 CreateBoxPyramid(b2World* world);

}  // namespace stacking
