/*
 * Uses a default body definition, which is static and unrotated at the origin, so the edge's local
 * coordinates are also its world coordinates.
 */
#include "scenes/collision/GroundEdge.h"

namespace collision {

b2Body* CreateGroundEdge(b2World* world, float halfLength) {
    b2Body* ground = physics::CreateBody(world, b2BodyDef());
    b2EdgeShape edge;
    physics::SetEdge(&edge, b2Vec2(-halfLength, 0.0f), b2Vec2(halfLength, 0.0f));
    b2FixtureDef fixtureDef;
    fixtureDef.shape = &edge;
    physics::CreateFixture(ground, fixtureDef);
    return ground;
}

}  // namespace collision
