/*
 * Sets up the cloud and the box once, in the constructor; the inherited stepping does the rest.
 */
#include "scenes/stacking/AddPair.h"

Test* AddPair::Create() {
    return new AddPair;
}

AddPair::AddPair() {
    m_world->SetGravity(b2Vec2(0.0f, 0.0f));

    b2CircleShape circle;
    circle.m_radius = 0.1f;
    const int32 circleCount = 400;
    b2BodyDef bodyDef;
    bodyDef.type = b2_dynamicBody;
    for (int32 i = 0; i < circleCount; ++i) {
        // y is drawn before x.
        const float y = RandomFloat(4.0f, 6.0f);
        const float x = RandomFloat(-6.0f, 0.0f);
        bodyDef.position.Set(x, y);
        b2Body* body = physics::CreateBody(m_world, bodyDef);
        physics::CreateFixture(body, &circle, 0.01f);
    }

    b2PolygonShape box;
    box.SetAsBox(1.5f, 1.5f);
    b2BodyDef boxDef;
    boxDef.type = b2_dynamicBody;
    boxDef.position.Set(-40.0f, 5.0f);
    // Bullets get continuous collision against dynamic bodies too. At 150 units a second, a step
    // of 1/60 s carries the box 2.5 units, far more than a circle's 0.2 diameter.
    boxDef.bullet = true;
    b2Body* body = physics::CreateBody(m_world, boxDef);
    physics::CreateFixture(body, &box, 1.0f);
    body->SetLinearVelocity(b2Vec2(150.0f, 0.0f));
}
