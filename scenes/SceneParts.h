// Construction pieces that scenes of every group share.
#pragma once

#include "physics/physics.h"

namespace sceneparts {

// Adds a plain two-sided edge from a to b to `body` with the given material (by default the
// library's: friction 0.2, density 0).
void AddEdge(b2Body* body, const b2Vec2& a, const b2Vec2& b,
             const b2FixtureDef& material = b2FixtureDef());

// The ground most scenes stand on: a static body of its own at the origin with one plain
// edge from (-halfLength, 0) to (halfLength, 0).
b2Body* CreateGroundEdge(b2World* world, float halfLength);

}  // namespace sceneparts
