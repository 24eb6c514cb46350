// Pieces several joint scenes build the same way.
#pragma once

#include <initializer_list>

#include "physics/physics.h"

namespace jointscenes {

// A static body at the origin carrying the floor, an edge from (-40, 0) to (40, 0).
b2Body* CreateGround(b2World* world);

// Dynamic triangles (base 1, height 1.5, density 1, friction 0.2), one at each position.
void AddTriangles(b2World* world, std::initializer_list<b2Vec2> positions);

// Dynamic balls of radius 0.5 (density 1), one at each position.
void AddBalls(b2World* world, std::initializer_list<b2Vec2> positions);

}  // namespace jointscenes
