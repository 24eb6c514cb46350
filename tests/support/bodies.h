// Bodies for tests, made through the physics layer: a body of a type at a place, a box or
// chain fixture, and a body with one box or circle on it (the first two shared with the
// benchmarks, in worlds/).
#pragma once

#include "physics/physics.h"
#include "worlds/bodies.h"

namespace testsupport {

using worlds::AddBody;
using worlds::AddBoxFixture;

// A two-sided open chain through `points` on `body`, with the density, friction and the rest
// of `material` (whose shape is unused); null when the points make no chain.
inline b2Fixture* AddChainFixture(b2Body* body, const b2Vec2* points, int32 count,
                                  const b2FixtureDef& material = b2FixtureDef()) {
    b2ChainShape chain;
    if (!physics::CreateChain(&chain, points, count)) {
        return nullptr;
    }
    b2FixtureDef def = material;
    def.shape = &chain;
    return physics::CreateFixture(body, def);
}

// A body with one centred box of `density` and the library's default material.
inline b2Body* AddBox(b2World* world, b2BodyType type, const b2Vec2& position, float halfWidth,
                      float halfHeight, float density = 1.0f) {
    b2Body* body = AddBody(world, type, position);
    b2PolygonShape box;
    box.SetAsBox(halfWidth, halfHeight);
    physics::CreateFixture(body, &box, density);
    return body;
}

// A body with one centred circle of `density` and the library's default material.
inline b2Body* AddCircle(b2World* world, b2BodyType type, const b2Vec2& position, float radius,
                         float density = 1.0f) {
    b2Body* body = AddBody(world, type, position);
    b2CircleShape circle;
    circle.m_radius = radius;
    physics::CreateFixture(body, &circle, density);
    return body;
}

}  // namespace testsupport
