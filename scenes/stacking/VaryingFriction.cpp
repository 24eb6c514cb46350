#include "scenes/stacking/VaryingFriction.h"

#include "scenes/SceneParts.h"
#include "scenes/stacking/Builders.h"

namespace {

// A static box: half extents, position and angle.
struct StaticBox {
    float halfWidth;
    float halfHeight;
    b2Vec2 position;
    float angle;
};

// Ramps that run down to a stop at their lower end, from the top down.
const StaticBox k_ramps[] = {
    {13.0f, 0.25f, b2Vec2(-4.0f, 22.0f), -0.25f},  // ramp 1
    {0.25f, 1.0f, b2Vec2(10.5f, 19.0f), 0.0f},     // stop 1
    {13.0f, 0.25f, b2Vec2(4.0f, 14.0f), 0.25f},    // ramp 2
    {0.25f, 1.0f, b2Vec2(-10.5f, 11.0f), 0.0f},    // stop 2
    {13.0f, 0.25f, b2Vec2(-4.0f, 6.0f), -0.25f},   // ramp 3
};

// The boxes' friction, from left to right.
const float k_frictions[] = {0.75f, 0.5f, 0.35f, 0.1f, 0.0f};

}  // namespace

Test* VaryingFriction::Create() {
    return new VaryingFriction;
}

VaryingFriction::VaryingFriction() {
    b2Body* ground = physics::CreateBody(m_world, b2BodyDef());
    sceneparts::AddEdge(ground, b2Vec2(-40.0f, 0.0f), b2Vec2(40.0f, 0.0f));

    for (const StaticBox& ramp : k_ramps) {
        b2BodyDef bodyDef;
        bodyDef.position = ramp.position;
        bodyDef.angle = ramp.angle;
        b2Body* body = physics::CreateBody(m_world, bodyDef);
        b2PolygonShape shape;
        shape.SetAsBox(ramp.halfWidth, ramp.halfHeight);
        physics::CreateFixture(body, &shape, 0.0f);
    }

    b2PolygonShape box;
    box.SetAsBox(0.5f, 0.5f);
    b2FixtureDef fixtureDef;
    fixtureDef.shape = &box;
    fixtureDef.density = 25.0f;
    b2BodyDef bodyDef;
    bodyDef.type = b2_dynamicBody;
    float x = -15.0f;
    for (const float friction : k_frictions) {
        bodyDef.position.Set(x, 28.0f);
        b2Body* body = physics::CreateBody(m_world, bodyDef);
        fixtureDef.friction = friction;
        physics::CreateFixture(body, fixtureDef);
        x += 4.0f;
    }
}
