/*
 * Builds a ground edge and drops a row of balls from one height that differ in restitution alone,
 * so their bounces can be compared.
 */
#include "scenes/stacking/VaryingRestitution.h"

#include "scenes/SceneParts.h"
#include "scenes/stacking/Builders.h"

namespace {

// The balls' restitution, from left to right.
const float k_restitutions[] = {0.0f, 0.1f, 0.3f, 0.5f, 0.75f, 0.9f, 1.0f};

}  // namespace

Test* VaryingRestitution::Create() {
    return new VaryingRestitution;
}

VaryingRestitution::VaryingRestitution() {
    b2Body* ground = physics::CreateBody(m_world, b2BodyDef());
    sceneparts::AddEdge(ground, b2Vec2(-40.0f, 0.0f), b2Vec2(40.0f, 0.0f));

    b2CircleShape ball;
    ball.m_radius = 1.0f;
    b2FixtureDef fixtureDef;
    fixtureDef.shape = &ball;
    fixtureDef.density = 1.0f;
    fixtureDef.friction = 0.2f;
    b2BodyDef bodyDef;
    bodyDef.type = b2_dynamicBody;
    float x = -10.0f;
    for (const float restitution : k_restitutions) {
        bodyDef.position.Set(x, 20.0f);
        b2Body* body = physics::CreateBody(m_world, bodyDef);
        fixtureDef.restitution = restitution;
        physics::CreateFixture(body, fixtureDef);
        // Centres 3 apart with radius 1 leave a gap of 1 between neighbours, from x = -10 for the
        // first ball to x = 8 for the last.
        x += 3.0f;
    }
}
