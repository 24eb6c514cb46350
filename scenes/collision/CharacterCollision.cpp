#include "scenes/collision/CharacterCollision.h"

#include "scenes/SceneParts.h"

namespace {

constexpr float k_drivenSpeed = -5.0f;  // horizontal velocity of the driven circle

}  // namespace

Test* CharacterCollision::Create() {
    return new CharacterCollision;
}

CharacterCollision::CharacterCollision() {
    // Ground.
    sceneparts::CreateGroundEdge(m_world, 20.0f);

    // Collinear edges without neighbour vertices: bodies may catch on the joins.
    {
        b2Body* ground = physics::CreateBody(m_world, b2BodyDef());
        b2EdgeShape edge;
        physics::SetEdge(&edge, b2Vec2(-8.0f, 1.0f), b2Vec2(-6.0f, 1.0f));
        physics::CreateFixture(ground, &edge, 0.0f);
        physics::SetEdge(&edge, b2Vec2(-6.0f, 1.0f), b2Vec2(-4.0f, 1.0f));
        physics::CreateFixture(ground, &edge, 0.0f);
        physics::SetEdge(&edge, b2Vec2(-4.0f, 1.0f), b2Vec2(-2.0f, 1.0f));
        physics::CreateFixture(ground, &edge, 0.0f);
    }

    // An edge chain on a body turned by a quarter of pi.
    {
        b2BodyDef bodyDef;
        bodyDef.angle = 0.25f * b2_pi;
        b2Body* ground = physics::CreateBody(m_world, bodyDef);
        const b2Vec2 points[4] = {b2Vec2(5.0f, 7.0f), b2Vec2(6.0f, 8.0f), b2Vec2(7.0f, 8.0f),
                                  b2Vec2(8.0f, 7.0f)};
        b2ChainShape chain;
        physics::CreateChain(&chain, points, 4);
        physics::CreateFixture(ground, &chain, 0.0f);
    }

    // Square tiles: aligned boxes on which squares and polygons can snag.
    {
        b2Body* ground = physics::CreateBody(m_world, b2BodyDef());
        b2PolygonShape box;
        box.SetAsBox(1.0f, 1.0f, b2Vec2(4.0f, 3.0f), 0.0f);
        physics::CreateFixture(ground, &box, 0.0f);
        box.SetAsBox(1.0f, 1.0f, b2Vec2(6.0f, 3.0f), 0.0f);
        physics::CreateFixture(ground, &box, 0.0f);
        box.SetAsBox(1.0f, 1.0f, b2Vec2(8.0f, 3.0f), 0.0f);
        physics::CreateFixture(ground, &box, 0.0f);
    }

    // A square made of a loop of edges.
    {
        b2Body* ground = physics::CreateBody(m_world, b2BodyDef());
        const b2Vec2 points[4] = {b2Vec2(-1.0f, 3.0f), b2Vec2(1.0f, 3.0f), b2Vec2(1.0f, 5.0f),
                                  b2Vec2(-1.0f, 5.0f)};
        b2ChainShape loop;
        physics::CreateLoop(&loop, points, 4);
        physics::CreateFixture(ground, &loop, 0.0f);
    }

    // A loop with hills and a valley.
    {
        b2BodyDef bodyDef;
        bodyDef.position.Set(-10.0f, 4.0f);
        b2Body* ground = physics::CreateBody(m_world, bodyDef);
        const b2Vec2 points[10] = {b2Vec2(0.0f, 0.0f),  b2Vec2(6.0f, 0.0f),  b2Vec2(6.0f, 2.0f),
                                   b2Vec2(4.0f, 1.0f),  b2Vec2(2.0f, 2.0f),  b2Vec2(0.0f, 2.0f),
                                   b2Vec2(-2.0f, 2.0f), b2Vec2(-4.0f, 3.0f), b2Vec2(-6.0f, 2.0f),
                                   b2Vec2(-6.0f, 0.0f)};
        b2ChainShape loop;
        physics::CreateLoop(&loop, points, 10);
        physics::CreateFixture(ground, &loop, 0.0f);
    }

    // The characters: always awake, all but the driven circle upright.
    b2BodyDef bodyDef;
    bodyDef.type = b2_dynamicBody;
    bodyDef.allowSleep = false;
    bodyDef.fixedRotation = true;
    b2FixtureDef fixtureDef;
    fixtureDef.density = 20.0f;
    auto createCharacter = [&](const b2Vec2& position, const b2Shape& shape) {
        bodyDef.position = position;
        b2Body* body = physics::CreateBody(m_world, bodyDef);
        fixtureDef.shape = &shape;
        physics::CreateFixture(body, fixtureDef);
        return body;
    };

    b2PolygonShape square;
    square.SetAsBox(0.5f, 0.5f);
    createCharacter(b2Vec2(-3.0f, 8.0f), square);

    b2PolygonShape smallSquare;
    smallSquare.SetAsBox(0.25f, 0.25f);
    createCharacter(b2Vec2(-5.0f, 5.0f), smallSquare);

    const b2Vec2 hexagonPoints[6] = {b2Vec2(0.5f, 0.0f),          b2Vec2(0.25f, 0.4330127f),
                                     b2Vec2(-0.25f, 0.4330127f),  b2Vec2(-0.5f, 0.0f),
                                     b2Vec2(-0.25f, -0.4330127f), b2Vec2(0.25f, -0.4330127f)};
    b2PolygonShape hexagon;
    physics::SetPolygon(&hexagon, hexagonPoints, 6);
    createCharacter(b2Vec2(-5.0f, 8.0f), hexagon);

    b2CircleShape circle;
    circle.m_radius = 0.5f;
    createCharacter(b2Vec2(3.0f, 5.0f), circle);

    // The driven circle, free to roll and with a firm grip.
    b2CircleShape smallCircle;
    smallCircle.m_radius = 0.25f;
    bodyDef.fixedRotation = false;
    fixtureDef.friction = 1.0f;
    m_drivenCharacter = createCharacter(b2Vec2(-7.0f, 6.0f), smallCircle);
}

void CharacterCollision::Step(Settings* settings) {
    // Driven before every step, paused or not; the fall is left to the simulation.
    b2Vec2 velocity = m_drivenCharacter->GetLinearVelocity();
    velocity.x = k_drivenSpeed;
    m_drivenCharacter->SetLinearVelocity(velocity);

    Test::Step(settings);
    DrawStatusLine("This tests various character collision shapes.");
    DrawStatusLine("Limitation: square and hexagon can snag on aligned boxes.");
    DrawStatusLine("Feature: edge chains have smooth collision inside and out.");
}
