/*
 * Both helpers end in the physics wrappers, and the ground is one call of the edge helper with its
 * default material.
 */
#include "scenes/SceneParts.h"

namespace sceneparts {

void AddEdge(b2Body* body, const b2Vec2& a, const b2Vec2& b, const b2FixtureDef& material) {
    b2EdgeShape edge;
    physics::SetEdge(&edge, a, b);
    // The copy takes the local shape's pointer, so the caller's definition stays unchanged.
    b2FixtureDef fixtureDef = material;
    fixtureDef.shape = &edge;
    physics::CreateFixture(body, fixtureDef);
}

b2Body* CreateGroundEdge(b2World* world, float halfLength) {
    b2Body* ground = physics::CreateBody(world, b2BodyDef());
    AddEdge(ground, b2Vec2(-halfLength, 0.0f), b2Vec2(halfLength, 0.0f));
    return ground;
}

}  // namespace sceneparts
