/*
 * The constructor builds the ground, a wall and the columns once; after that, LaunchBullet,
 * reached through Keyboard, adds the only new body. m_bullet holds the one bullet alive, so
 * launching again replaces it.
 */
#include "scenes/stacking/VerticalStack.h"

#include "scenes/SceneParts.h"
#include "scenes/stacking/Builders.h"

Test* VerticalStack::Create() {
    return new VerticalStack;
}

VerticalStack::VerticalStack() {
    b2Body* ground = physics::CreateBody(m_world, b2BodyDef());
    sceneparts::AddEdge(ground, b2Vec2(-40.0f, 0.0f), b2Vec2(40.0f, 0.0f));
    sceneparts::AddEdge(ground, b2Vec2(20.0f, 0.0f), b2Vec2(20.0f, 20.0f));  // wall on the right

    b2PolygonShape box;
    box.SetAsBox(0.5f, 0.5f);
    b2FixtureDef fixtureDef;
    fixtureDef.shape = &box;
    fixtureDef.density = 1.0f;
    fixtureDef.friction = 0.3f;

    // The boxes start 0.54 apart, so each column drops a little and settles.
    const float columnXs[] = {0.0f, -10.0f, -5.0f, 5.0f, 10.0f};
    const int32 rowCount = 16;
    b2BodyDef bodyDef;
    bodyDef.type = b2_dynamicBody;
    for (const float x : columnXs) {
        for (int32 i = 0; i < rowCount; ++i) {
            // The lowest box spans 0.252 to 1.252, clear of the ground; the top one (i = 15) is
            // centred at 23.852.
            bodyDef.position.Set(x, 0.752f + 1.54f * static_cast<float>(i));
            b2Body* body = physics::CreateBody(m_world, bodyDef);
            physics::CreateFixture(body, fixtureDef);
        }
    }
}

void VerticalStack::Keyboard(unsigned char key) {
    if (key == ',') {
        LaunchBullet();
    }
}

// Must run outside the world step, as Box2D creates and destroys no bodies while the world is
// locked.
void VerticalStack::LaunchBullet() {
    // Destroying the body also destroys a mouse joint dragging it; the base's destruction
    // listener then forgets that joint.
    if (m_bullet != nullptr) {
        m_world->DestroyBody(m_bullet);
        m_bullet = nullptr;
    }

    b2CircleShape circle;
    circle.m_radius = 0.25f;
    b2FixtureDef fixtureDef;
    fixtureDef.shape = &circle;
    fixtureDef.density = 20.0f;
    fixtureDef.restitution = 0.05f;
    fixtureDef.friction = 0.2f;

    b2BodyDef bodyDef;
    bodyDef.type = b2_dynamicBody;
    // So fast a body can cross a box, 1 wide, within one step; the flag makes Box2D sweep it
    // against dynamic bodies too, not only static ones.
    bodyDef.bullet = true;
    bodyDef.position.Set(-31.0f, 5.0f);
    m_bullet = physics::CreateBody(m_world, bodyDef);
    physics::CreateFixture(m_bullet, fixtureDef);
    m_bullet->SetLinearVelocity(b2Vec2(400.0f, 0.0f));
}

void VerticalStack::Step(Settings* settings) {
    Test::Step(settings);
    DrawStatusLine("Press: (,) to launch a bullet.");
}
