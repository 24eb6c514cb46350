// Bodies made through the physics layer, for the sample worlds, the tests and the benchmarks:
// a body of a type at a place, and a box fixture on a body.
#pragma once

#include "physics/physics.h"

namespace worlds {

// A body of `type` at `position`, turned by `angle`.
inline b2Body* AddBody(b2World* world, b2BodyType type, const b2Vec2& position,
                       float angle = 0.0f) {
    b2BodyDef def;
    def.type = type;
    def.position = position;
    def.angle = angle;
    return physics::CreateBody(world, def);
}

// A box of the given half extents on `body`, centred at `center` and turned by `angle` in the
// body's frame, with the density, friction and the rest of `material` (whose shape is unused).
inline b2Fixture* AddBoxFixture(b2Body* body, float halfWidth, float halfHeight,
                                const b2FixtureDef& material = b2FixtureDef(),
                                const b2Vec2& center = b2Vec2(0.0f, 0.0f), float angle = 0.0f) {
    b2PolygonShape box;
    box.SetAsBox(halfWidth, halfHeight, center, angle);
    b2FixtureDef def = material;
    def.shape = &box;
    return physics::CreateFixture(body, def);
}

}  // namespace worlds
