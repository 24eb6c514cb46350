/*
 * Drops a two-fixture body onto a ground edge and splits it after a hard hit. The world step
 * reports impulses to PostSolve, which only raises a flag; the next Step sees the flag and does
 * the split before stepping the world again. Step also caches the whole body's velocities before
 * each world step, and the split relies on those values being from before the impact.
 */
#include "scenes/collision/Breakable.h"

#include <algorithm>

#include "physics/physics.h"
#include "scenes/SceneParts.h"

namespace {

// A largest normal impulse strictly above this breaks the body.
const float k_breakImpulse = 40.0f;
const float k_pieceDensity = 1.0f;

}  // namespace

Test* Breakable::Create() {
    return new Breakable;
}

Breakable::Breakable() {
    sceneparts::CreateGroundEdge(m_world, 40.0f);

    b2BodyDef bodyDef;
    bodyDef.type = b2_dynamicBody;
    bodyDef.position.Set(0.0f, 40.0f);
    // A quarter of pi, so the 2 by 1 body comes down on a corner.
    bodyDef.angle = 0.7853982f;
    m_breakableBody = physics::CreateBody(m_world, bodyDef);

    m_leftShape.SetAsBox(0.5f, 0.5f, b2Vec2(-0.5f, 0.0f), 0.0f);
    m_leftPiece = physics::CreateFixture(m_breakableBody, &m_leftShape, k_pieceDensity);

    m_rightShape.SetAsBox(0.5f, 0.5f, b2Vec2(0.5f, 0.0f), 0.0f);
    m_rightPiece = physics::CreateFixture(m_breakableBody, &m_rightShape, k_pieceDensity);
}

// Any contact in the world may request the split, whichever fixtures it joins.
void Breakable::PostSolve(b2Contact* contact, const b2ContactImpulse* impulse) {
    if (m_broken) {
        return;
    }

    // Only the first pointCount entries of the impulse arrays are filled in.
    const int32 pointCount = contact->GetManifold()->pointCount;
    float maxImpulse = 0.0f;
    for (int32 i = 0; i < pointCount; ++i) {
        maxImpulse = std::max(maxImpulse, impulse->normalImpulses[i]);
    }

    if (maxImpulse > k_breakImpulse) {
        m_breakRequested = true;
    }
}

void Breakable::SplitBody() {
    b2Body* body1 = m_leftPiece->GetBody();
    // Must be read before the fixture is destroyed, which recomputes the mass and moves the centre
    // to the left piece.
    const b2Vec2 center = body1->GetWorldCenter();

    physics::DestroyFixture(body1, m_rightPiece);
    m_rightPiece = nullptr;

    b2BodyDef bodyDef;
    bodyDef.type = b2_dynamicBody;
    // With the same origin and angle, the right shape's local offset of 0.5 puts the piece exactly
    // where it was.
    bodyDef.position = body1->GetPosition();
    bodyDef.angle = body1->GetAngle();
    b2Body* body2 = physics::CreateBody(m_world, bodyDef);
    m_rightPiece = physics::CreateFixture(body2, &m_rightShape, k_pieceDensity);

    // Each piece moves as its point of the whole body moved.
    const b2Vec2 center1 = body1->GetWorldCenter();
    const b2Vec2 center2 = body2->GetWorldCenter();
    // Velocity of a point on a rigid body: with angular velocity 2 and an offset of (-0.5, 0), the
    // cross product adds (0, -1).
    const b2Vec2 velocity1 = m_cachedVelocity + b2Cross(m_cachedAngularVelocity, center1 - center);
    const b2Vec2 velocity2 = m_cachedVelocity + b2Cross(m_cachedAngularVelocity, center2 - center);

    body1->SetAngularVelocity(m_cachedAngularVelocity);
    body1->SetLinearVelocity(velocity1);
    body2->SetAngularVelocity(m_cachedAngularVelocity);
    body2->SetLinearVelocity(velocity2);
}

void Breakable::Step(Settings* settings) {
    if (m_breakRequested) {
        SplitBody();
        m_broken = true;
        m_breakRequested = false;
    } else if (!m_broken) {
        // Skipped on the splitting frame, since the velocities by then already include the impact.
        m_cachedVelocity = m_breakableBody->GetLinearVelocity();
        m_cachedAngularVelocity = m_breakableBody->GetAngularVelocity();
    }

    Test::Step(settings);
}
