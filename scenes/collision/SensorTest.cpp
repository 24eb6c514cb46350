/*
 * Contact events raise and lower one flag per ball during the world step, and Step then reads the
 * flags to choose which balls to pull. The flags are reached through the bodies' user data, so the
 * event handlers need no search through the balls.
 */
#include "scenes/collision/SensorTest.h"

#include <cfloat>

#include "physics/physics.h"
#include "scenes/SceneParts.h"

namespace {

// A ball of radius 1 and density 1 has mass pi, so this accelerates it by about 31.8, the same at
// every distance from the centre.
const float k_pullForce = 100.0f;

// The flag a body's user data points at; null for bodies without one (the ground).
bool* TouchingFlag(b2Fixture* fixture) {
    return physics::GetUserData<bool>(fixture->GetBody());
}

}  // namespace

Test* SensorTest::Create() {
    return new SensorTest;
}

SensorTest::SensorTest() {
    b2Body* ground = sceneparts::CreateGroundEdge(m_world, 40.0f);

    b2CircleShape sensorCircle;
    sensorCircle.m_radius = 5.0f;
    sensorCircle.m_p.Set(0.0f, 10.0f);
    b2FixtureDef sensorDef;
    sensorDef.shape = &sensorCircle;
    sensorDef.isSensor = true;
    // The sensor belongs to the ground body, and fixtures of one body never collide, so the ground
    // edge raises no event with it.
    m_sensorFixture = physics::CreateFixture(ground, sensorDef);

    b2CircleShape ball;
    ball.m_radius = 1.0f;
    for (int i = 0; i < k_sensorBallCount; ++i) {
        b2BodyDef bodyDef;
        bodyDef.type = b2_dynamicBody;
        // The balls start at x = -10, -7, -4, -1, 2, 5 and 8. Overlap needs a distance below 5 + 1
        // = 6, so the middle four fall straight into the sensor.
        bodyDef.position.Set(-10.0f + 3.0f * i, 20.0f);
        // The pointer must be in the definition before the body is created from it.
        physics::SetUserData(bodyDef, &m_ballTouching[i]);
        m_balls[i] = physics::CreateBody(m_world, bodyDef);
        physics::CreateFixture(m_balls[i], &ball, 1.0f);
    }
}

void SensorTest::BeginContact(b2Contact* contact) {
    SetTouching(contact, true);
}

void SensorTest::EndContact(b2Contact* contact) {
    SetTouching(contact, false);
}

// One flag per ball is enough because each ball has a single fixture and so at most one contact
// with the sensor. Contacts without the sensor change nothing.
void SensorTest::SetTouching(b2Contact* contact, bool touching) {
    b2Fixture* fixtureA = physics::FixtureA(contact);
    b2Fixture* fixtureB = physics::FixtureB(contact);
    if (fixtureA == m_sensorFixture) {
        if (bool* flag = TouchingFlag(fixtureB)) {
            *flag = touching;
        }
    }
    if (fixtureB == m_sensorFixture) {
        if (bool* flag = TouchingFlag(fixtureA)) {
            *flag = touching;
        }
    }
}

void SensorTest::Step(Settings* settings) {
    Test::Step(settings);

    const b2Body* sensorBody = m_sensorFixture->GetBody();
    // The cast holds because the constructor gave this fixture a circle.
    const auto* sensorCircle = static_cast<const b2CircleShape*>(m_sensorFixture->GetShape());
    const b2Vec2 centre = sensorBody->GetWorldPoint(sensorCircle->m_p);
    for (int i = 0; i < k_sensorBallCount; ++i) {
        if (!m_ballTouching[i]) {
            continue;
        }
        const b2Vec2 position = m_balls[i]->GetPosition();
        b2Vec2 d = centre - position;
        // At the centre there is no direction to pull in.
        if (d.LengthSquared() < FLT_EPSILON * FLT_EPSILON) {
            continue;
        }
        d.Normalize();
        // The force acts at the ball's centre of mass, so it adds no spin; true wakes a sleeping
        // ball.
        m_balls[i]->ApplyForce(k_pullForce * d, position, true);
    }
}
