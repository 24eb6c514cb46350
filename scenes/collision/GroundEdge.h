// The ground most collision scenes stand on: a static body of its own at the origin with one
// plain edge along y = 0.
#pragma once

#include "physics/physics.h"

namespace collision {

// The edge runs from (-halfLength, 0) to (halfLength, 0), density 0.
b2Body* CreateGroundEdge(b2World* world, float halfLength);

}  // namespace collision
