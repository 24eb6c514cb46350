/*
 * Walls in a 20 by 20 square that starts empty; each press of the key then adds one body, with no
 * upper limit on their number.
 */
#include "scenes/stacking/Confined.h"

#include "scenes/SceneParts.h"
#include "scenes/stacking/Builders.h"

Test* Confined::Create() {
    return new Confined;
}

Confined::Confined() {
    b2Body* ground = physics::CreateBody(m_world, b2BodyDef());
    sceneparts::AddEdge(ground, b2Vec2(-10.0f, 0.0f), b2Vec2(10.0f, 0.0f));
    sceneparts::AddEdge(ground, b2Vec2(-10.0f, 0.0f), b2Vec2(-10.0f, 20.0f));
    sceneparts::AddEdge(ground, b2Vec2(10.0f, 0.0f), b2Vec2(10.0f, 20.0f));
    sceneparts::AddEdge(ground, b2Vec2(-10.0f, 20.0f), b2Vec2(10.0f, 20.0f));

    m_world->SetGravity(b2Vec2(0.0f, 0.0f));
}

void Confined::Keyboard(unsigned char key) {
    if (key == 'c') {
        CreateCircle();
    }
}

void Confined::CreateCircle() {
    b2CircleShape circle;
    circle.m_radius = 2.0f;
    b2FixtureDef fixtureDef;
    fixtureDef.shape = &circle;
    fixtureDef.density = 1.0f;
    // The library's default mix is the square root of the product of both frictions, so a zero
    // here makes the circle's contacts frictionless, whatever the other surface has.
    fixtureDef.friction = 0.0f;

    // y is drawn before x.
    const float y = 3.0f + RandomFloat();
    // Separate statements fix the order of the draws; as arguments of one call they could be
    // evaluated in either order.
    const float x = RandomFloat();
    b2BodyDef bodyDef;
    bodyDef.type = b2_dynamicBody;
    bodyDef.position.Set(x, y);
    b2Body* body = physics::CreateBody(m_world, bodyDef);
    physics::CreateFixture(body, fixtureDef);
}

void Confined::Step(Settings* settings) {
    Test::Step(settings);
    DrawStatusLine("Press 'c' to create a circle.");
}
