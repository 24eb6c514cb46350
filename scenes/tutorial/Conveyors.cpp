/*
 * Builds a closed room with two belts and two drivable bodies, then turns surface motion into
 * friction during the world step. A fixture's user data points to a ConveyorSurface member of the
 * scene. The tread keys only write the speed in that member; PreSolve reads it through
 * SurfaceSpeed for both sides of a contact and hands the sum to Box2D. The belts themselves stay
 * where they are.
 */
#include "scenes/tutorial/Conveyors.h"

#include <cmath>

zentar_Conveyors::zentar_Conveyors() {
    b2FixtureDef fixtureDef;
    fixtureDef.density = 1.0f;
    fixtureDef.friction = 0.8f;

    b2BodyDef bodyDef;
    bodyDef.type = b2_dynamicBody;
    bodyDef.position.Set(-5.0f, 10.0f);
    m_circleBody = physics::CreateBody(m_world, bodyDef);
    b2CircleShape circle;
    circle.m_radius = 2.0f;
    fixtureDef.shape = &circle;
    physics::SetUserData(fixtureDef, &m_circleTread);
    physics::CreateFixture(m_circleBody, fixtureDef);

    bodyDef.position.Set(5.0f, 10.0f);
    b2Body* trapezoidBody = physics::CreateBody(m_world, bodyDef);
    const b2Vec2 trapezoid[4] = {b2Vec2(-2.4f, -2.0f), b2Vec2(2.4f, -2.0f), b2Vec2(2.0f, 2.0f),
                                 b2Vec2(-2.0f, 2.0f)};
    b2PolygonShape polygon;
    physics::SetPolygon(&polygon, trapezoid, 4);
    fixtureDef.shape = &polygon;
    physics::SetUserData(fixtureDef, &m_polygonTread);
    physics::CreateFixture(trapezoidBody, fixtureDef);

    // A closed room on a static body of its own.
    b2Body* roomBody = physics::CreateBody(m_world, b2BodyDef());
    b2PolygonShape box;
    fixtureDef.shape = &box;
    // fixtureDef still carries the trapezoid's tread; without this the room's floor, ceiling and
    // walls would count as conveyors.
    physics::SetUserData<ConveyorSurface>(fixtureDef, nullptr);
    box.SetAsBox(20.0f, 1.0f, b2Vec2(0.0f, 0.0f), 0.0f);
    physics::CreateFixture(roomBody, fixtureDef);
    box.SetAsBox(20.0f, 1.0f, b2Vec2(0.0f, 40.0f), 0.0f);
    physics::CreateFixture(roomBody, fixtureDef);
    box.SetAsBox(1.0f, 20.0f, b2Vec2(-20.0f, 20.0f), 0.0f);
    physics::CreateFixture(roomBody, fixtureDef);
    box.SetAsBox(1.0f, 20.0f, b2Vec2(20.0f, 20.0f), 0.0f);
    physics::CreateFixture(roomBody, fixtureDef);

    // Always awake, so that a tread switched on moves a resting body; the circle keeps
    // its underside at the bottom.
    m_circleBody->SetSleepingAllowed(false);
    trapezoidBody->SetSleepingAllowed(false);
    m_circleBody->SetFixedRotation(true);

    // Two wavy chains, moving in every direction but exactly backwards.
    const int k_chainPointCount = 30;
    b2Vec2 ripple[k_chainPointCount];
    for (int i = 0; i < k_chainPointCount; ++i) {
        // x runs from -19 at i = 0 to 10 at i = 29, one unit per point.
        const float x = static_cast<float>(i - 19);
        ripple[i].Set(x, 30.0f + 0.5f * std::sin(x));
    }
    CreateBelt(roomBody, ripple, k_chainPointCount, &m_upperChainBelt);

    // Shifted, the lower chain spans x = -9 to 20, so it lies beneath the upper chain's right end
    // at x = 10, where boxes carried right drop off.
    for (b2Vec2& point : ripple) {
        point += b2Vec2(10.0f, -10.0f);
    }
    CreateBelt(roomBody, ripple, k_chainPointCount, &m_lowerChainBelt);

    // Boxes falling onto the upper chain's left end in five columns.
    box.SetAsBox(0.4f, 0.5f);
    b2FixtureDef boxFixtureDef;
    boxFixtureDef.shape = &box;
    boxFixtureDef.density = 3.0f;
    boxFixtureDef.friction = 0.9f;
    bodyDef.type = b2_dynamicBody;
    for (int j = 0; j < 25; ++j) {
        // j = 7 gives column 2 at x = -16.5 and a height of 33.67.
        bodyDef.position.Set(std::fmod(static_cast<float>(j), 5.0f) - 18.5f,
                             static_cast<float>(j) / 6.0f + 32.5f);
        b2Body* body = physics::CreateBody(m_world, bodyDef);
        physics::CreateFixture(body, boxFixtureDef);
    }
}

Test* zentar_Conveyors::Create() {
    return new zentar_Conveyors;
}

// Gives each contact the summed speed of the moving surfaces it touches. Contact points
// are not recorded in this scene.
void zentar_Conveyors::PreSolve(b2Contact* contact, const b2Manifold* oldManifold) {
    B2_NOT_USED(oldManifold);
    b2Fixture* fixtureA = physics::FixtureA(contact);
    b2Fixture* fixtureB = physics::FixtureB(contact);
    b2WorldManifold worldManifold;
    // Initialize returns without setting a normal if the manifold has no points, so it is given a
    // value beforehand.
    worldManifold.normal.SetZero();
    worldManifold.Initialize(contact->GetManifold(), fixtureA->GetBody()->GetTransform(),
                             fixtureA->GetShape()->m_radius, fixtureB->GetBody()->GetTransform(),
                             fixtureB->GetShape()->m_radius);
    const b2Vec2 normal = worldManifold.normal;  // from A to B

    float tangentSpeed = 0.0f;
    tangentSpeed += SurfaceSpeed(fixtureA, normal);
    tangentSpeed += SurfaceSpeed(fixtureB, -normal);
    // Box2D's tangent for a normal n is (n.y, -n.x), so a positive speed carries a box lying on a
    // belt to the right, and likewise drives a body with a tread beneath it to the right,
    // whichever fixture is A. It is set even when 0, because the contact keeps its last value and
    // a stopped tread would otherwise go on pulling.
    contact->SetTangentSpeed(tangentSpeed);
}

void zentar_Conveyors::Step(Settings* settings) {
    DrawStatusLine("Use q/w/e to control circle, a/d to control polygon");
    Test::Step(settings);
}

void zentar_Conveyors::Keyboard(unsigned char key) {
    switch (key) {
        case 'q':
            m_circleTread.speed = -5.0f;
            break;
        case 'e':
            m_circleTread.speed = 5.0f;
            break;
        case 'a':
            m_polygonTread.speed = -5.0f;
            break;
        case 'd':
            m_polygonTread.speed = 5.0f;
            break;
        case 'w':
            if (m_circleBody->GetType() == b2_dynamicBody) {
                m_circleBody->SetAwake(true);
                // The circle's mass is pi * 2 * 2 * 1, about 12.6, so this adds about 12 units per
                // second upwards.
                m_circleBody->ApplyLinearImpulse(b2Vec2(0.0f, 150.0f),
                                                 m_circleBody->GetWorldCenter(), true);
            }
            break;
        default:
            break;
    }
}

void zentar_Conveyors::KeyboardUp(unsigned char key) {
    switch (key) {
        case 'q':
        case 'e':
            m_circleTread.speed = 0.0f;
            break;
        case 'a':
        case 'd':
            m_polygonTread.speed = 0.0f;
            break;
        default:
            break;
    }
}

float zentar_Conveyors::SurfaceSpeed(const b2Fixture* fixture, const b2Vec2& outward) {
    const ConveyorSurface* surface = physics::GetUserData<ConveyorSurface>(fixture);
    if (surface == nullptr) {
        return 0.0f;
    }
    // The range is in the body's frame, so a tread turns with its body. For the circle on the
    // floor, outward is (0, -1) and the angle -1.57, inside -2.36 to -0.79, so its tread drives
    // it.
    const b2Vec2 local = b2MulT(fixture->GetBody()->GetTransform().q, outward);
    const float angle = std::atan2(local.y, local.x);
    if (surface->minAngle < angle && angle < surface->maxAngle) {
        return surface->speed;
    }
    return 0.0f;
}

// Adds nothing if the chain is rejected; the belt's address is attached only once the fixture
// exists.
void zentar_Conveyors::CreateBelt(b2Body* body, const b2Vec2* points, int count,
                                  ConveyorSurface* belt) {
    b2ChainShape chain;
    if (!physics::CreateChain(&chain, points, count)) {
        return;
    }
    b2FixtureDef fixtureDef;
    fixtureDef.shape = &chain;
    fixtureDef.density = 0.0f;
    fixtureDef.friction = 0.9f;
    b2Fixture* fixture = physics::CreateFixture(body, fixtureDef);
    if (fixture != nullptr) {
        physics::SetUserData(fixture, belt);
    }
}
