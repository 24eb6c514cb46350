/*
 * Throws a circle down at a static platform and decides in PreSolve, which runs inside the world
 * step before the contact is solved, whether they may push on each other. The constructor keeps
 * both fixtures so that PreSolve can recognise their contact.
 */
#include "scenes/collision/OneSidedPlatform.h"

#include "physics/physics.h"
#include "scenes/SceneParts.h"

namespace {

// How far below resting height the circle's centre may sink and still stand on the platform.
const float k_restingTolerance = 0.015f;

}  // namespace

Test* OneSidedPlatform::Create() {
    return new OneSidedPlatform;
}

OneSidedPlatform::OneSidedPlatform() {
    sceneparts::CreateGroundEdge(m_world, 20.0f);

    b2BodyDef platformDef;
    platformDef.position.Set(0.0f, 10.0f);
    b2Body* platform = physics::CreateBody(m_world, platformDef);
    b2PolygonShape box;
    // Half-height 0.5 around y = 10 puts the top at 10.5, which m_platformTop must match.
    box.SetAsBox(3.0f, 0.5f);
    m_platformFixture = physics::CreateFixture(platform, &box, 0.0f);

    b2BodyDef characterDef;
    characterDef.type = b2_dynamicBody;
    characterDef.position.Set(0.0f, 12.0f);
    b2Body* character = physics::CreateBody(m_world, characterDef);
    b2CircleShape circle;
    circle.m_radius = m_characterRadius;
    m_characterFixture = physics::CreateFixture(character, &circle, 20.0f);
    character->SetLinearVelocity(b2Vec2(0.0f, -50.0f));
}

void OneSidedPlatform::PreSolve(b2Contact* contact, const b2Manifold* oldManifold) {
    Test::PreSolve(contact, oldManifold);

    const b2Fixture* fixtureA = physics::FixtureA(contact);
    const b2Fixture* fixtureB = physics::FixtureB(contact);
    // The two fixtures can come in either order, so each side is checked against both; contacts
    // with the ground drop out here.
    if (fixtureA != m_platformFixture && fixtureA != m_characterFixture) {
        return;
    }
    if (fixtureB != m_platformFixture && fixtureB != m_characterFixture) {
        return;
    }

    // Only the height counts, not the direction of travel.
    const float y = m_characterFixture->GetBody()->GetPosition().y;
    // The limit is 10.5 + 0.5 - 0.015 = 10.985. Without the tolerance, a resting circle that sinks
    // slightly into the platform would fall through.
    if (y < m_platformTop + m_characterRadius - k_restingTolerance) {
        // Box2D enables the contact again at its next update, so this choice holds for one step
        // and is made anew each time.
        contact->SetEnabled(false);
    }
}

void OneSidedPlatform::Step(Settings* settings) {
    Test::Step(settings);
    DrawStatusLine("Press: (c) create a shape, (d) destroy a shape.");
}
