/*
 * Builds the whole column in the constructor, giving all spheres the same downward velocity.
 */
#include "scenes/stacking/SphereStack.h"

#include "scenes/SceneParts.h"
#include "scenes/stacking/Builders.h"

Test* SphereStack::Create() {
    return new SphereStack;
}

SphereStack::SphereStack() {
    b2Body* ground = physics::CreateBody(m_world, b2BodyDef());
    sceneparts::AddEdge(ground, b2Vec2(-40.0f, 0.0f), b2Vec2(40.0f, 0.0f));

    b2CircleShape circle;
    circle.m_radius = 1.0f;
    const int32 sphereCount = 10;
    b2BodyDef bodyDef;
    bodyDef.type = b2_dynamicBody;
    for (int32 i = 0; i < sphereCount; ++i) {
        // Centres run from y = 4 to y = 31. At 3 apart with radius 1, neighbours start with a gap
        // of 1 unit.
        bodyDef.position.Set(0.0f, 4.0f + 3.0f * static_cast<float>(i));
        b2Body* body = physics::CreateBody(m_world, bodyDef);
        physics::CreateFixture(body, &circle, 1.0f);
        body->SetLinearVelocity(b2Vec2(0.0f, -50.0f));
    }
}
