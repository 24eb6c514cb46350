// Pieces several joint scenes build the same way.
#pragma once

#include <initializer_list>

#include "physics/physics.h"

namespace jointscenes {

// A row of `count` dynamic bodies made with `fd`, the first centred at `firstCentre` and each
// next one 1 to the right, each hinged to the one before it (the first to `base`) at the
// point 0.5 left of its centre. Returns the last body.
b2Body* AddHingedRow(b2World* world, b2Body* base, const b2FixtureDef& fd,
                     const b2Vec2& firstCentre, int count);

// Dynamic triangles (base 1, height 1.5, density 1, friction 0.2), one at each position.
void AddTriangles(b2World* world, std::initializer_list<b2Vec2> positions);

// Dynamic balls of radius 0.5 (density 1), one at each position.
void AddBalls(b2World* world, std::initializer_list<b2Vec2> positions);

}  // namespace jointscenes
